// office_harness: what the back-office request tests share: a scripted server answer, the
// outcome of a call reduced to what the tests compare, and a few fixed ids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "../infrastructure/fake_transport.hpp"
#include "../infrastructure/run_task.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"

namespace office {

using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::Uuid;
using Kind = PosError::Kind;

inline Uuid id(const char* text) {
    return *Uuid::parse(text);
}
inline const Uuid kShift = id("11111111-1111-4111-8111-111111111111");
inline const Uuid kRegister = id("22222222-2222-4222-8222-222222222222");
inline const Uuid kCustomer = id("33333333-3333-4333-8333-333333333333");
inline const Uuid kInvoice = id("44444444-4444-4444-8444-444444444444");
inline const Uuid kOther = id("55555555-5555-4555-8555-555555555555");

// Reply: a status and body, or (status 0) no answer at all with `body` as the browser's text.
struct Reply {
    std::uint16_t status;
    std::string body;
};

inline void script(fakes::Env& env, const Reply& reply) {
    if (reply.status == 0)
        env.transport->fail(reply.body);
    else
        env.transport->reply(reply.status, reply.body);
}

// Outcome: success with a count of items (1 for a single record), or the error's kind,
// status and text.
struct Outcome {
    bool ok = false;
    std::size_t items = 0;
    Kind kind = Kind::Message;
    std::uint16_t status = 0;
    std::string text;
};

template <class T>
std::size_t count_of(const T&) {
    return 1;
}
template <class T>
std::size_t count_of(const std::vector<T>& v) {
    return v.size();
}
template <class T>
std::size_t count_of(const std::optional<T>& v) {
    return v ? 1 : 0;
}

inline Outcome ok(std::size_t items) {
    Outcome o;
    o.ok = true;
    o.items = items;
    return o;
}
inline Outcome err(Kind kind, std::uint16_t status = 0, std::string text = "") {
    Outcome o;
    o.kind = kind;
    o.status = status;
    o.text = std::move(text);
    return o;
}
// Decoder texts are the kit's own wording: only their kind is compared.
inline Outcome unreadable() {
    return err(Kind::InvalidResponse, 0, "*");
}

template <class T>
Outcome outcome(const Result<T>& r) {
    if (r) {
        if constexpr (std::is_void_v<T>)
            return ok(0);
        else
            return ok(count_of(*r));
    }
    return err(r.error().kind(), r.error().status(), r.error().text());
}

inline void expect_outcome(const Outcome& got, const Outcome& want, const std::string& label) {
    SCOPED_TRACE(label);
    ASSERT_EQ(got.ok, want.ok) << (got.ok ? "succeeded" : "failed: " + got.text);
    if (want.ok) {
        EXPECT_EQ(got.items, want.items);
        return;
    }
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.status, want.status);
    if (want.text != "*") {
        EXPECT_EQ(got.text, want.text);
    }
}

}  // namespace office
