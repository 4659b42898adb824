// PosError texts: display forms, the readable sentence from an error body, and the dialog text.
#include <gtest/gtest.h>

#include <string>

#include "core/error.hpp"
#include "core/text.hpp"
#include "core/try.hpp"

namespace error_test {

namespace {

using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::error::friendly_http_body;
using quillmark_ui::core::error::pos_user_error_message;

TEST(PosErrorDisplay, EachKindHasItsText) {
    struct Case {
        PosError error;
        const char* expected;
    };
    // An http error shows its text but not its status, which is available only through status(). A
    // plain message is returned untouched, outer spaces included; the trimming belongs to
    // pos_user_error_message.
    const Case cases[] = {
        {PosError::http(500, "falló"), "Velmora: falló"},
        {PosError::network("timeout"), "Sin conexión o error de red: timeout"},
        {PosError::invalid_response("missing field `id`"),
         "Respuesta inválida del servidor (missing field `id`)."},
        {PosError::local_db("id inválido"), "No se pudo leer la base de datos local (id inválido)."},
        {PosError::unauthorized(), "Código de empresa, usuario o contraseña incorrectos."},
        {PosError::message("  tal cual  "), "  tal cual  "},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.display(), c.expected);
    EXPECT_EQ(PosError::http(503, "x").status(), 503);
}

// A text that none of the bodies contains, so a result equal to it can only be the fallback.
const std::string kFallback = "FALLBACK";

TEST(FriendlyHttpBody, PicksTheFirstNonBlankTextualMessage) {
    struct Case {
        std::string body;
        std::string expected;
    };
    // Longer than the 300 characters allowed for a plain body: a message taken from a known key is
    // not cut.
    const std::string long_detail(1000, 'd');
    // The rank of the keys decides, not their order in the body: detail wins over title either way
    // round. Blank or non-text values are passed over, and the first of two equal keys counts. A
    // body of white space gives the fallback, but a quoted empty string gives an empty text.
    // Quotes are removed from the ends only, so those inside "a" y "b" remain.
    const Case cases[] = {
        {R"({"detail":"Stock insuficiente","title":"Bad Request"})", "Stock insuficiente"},
        {R"({"title":"Bad Request","detail":"Stock insuficiente"})", "Stock insuficiente"},
        {R"({"message":"   ","error":"Sin permiso"})", "Sin permiso"},
        {R"({"detail":42,"message":"Falta el cliente"})", "Falta el cliente"},
        {R"({"detail":{"x":"y"},"error":null,"title":"  Conflicto  "})", "Conflicto"},
        {R"({"detail":"primero","detail":"segundo"})", "primero"},
        {"  \"Turno cerrado\"\n", "Turno cerrado"},
        {R"({"detail":")" + long_detail + R"("})", long_detail},
        // No usable message: the trimmed body itself, outer quotes removed.
        {"  {\"code\": 7}  ", "{\"code\": 7}"},
        {R"(["detail","x"])", R"(["detail","x"])"},
        {R"("")", ""},
        {R"("   ")", ""},
        {"Internal Server Error", "Internal Server Error"},
        {"\"\"sin cerrar", "sin cerrar"},
        {"\"a\" y \"b\"", "a\" y \"b"},
        {" \t\r\n ", kFallback},
        {"", kFallback},
    };
    for (const auto& c : cases) EXPECT_EQ(friendly_http_body(c.body, kFallback), c.expected) << c.body;
}

TEST(FriendlyHttpBody, CutsPlainBodiesAt300Characters) {
    namespace text = quillmark_ui::core::text;
    const std::string exactly_300(300, 'a');
    EXPECT_EQ(friendly_http_body(exactly_300, kFallback), exactly_300);
    // The limit is on the text kept, and the ellipsis comes on top of it.
    EXPECT_EQ(friendly_http_body(exactly_300 + "b", kFallback), exactly_300 + "…");

    // Two-byte characters: 300 of them (600 bytes) are not cut; the 301st is.
    std::string accents;
    // Each é takes two bytes in UTF-8, so a limit counted in bytes would cut this text after 150
    // letters.
    for (int i = 0; i < 300; ++i) accents += "é";
    EXPECT_EQ(friendly_http_body(accents, kFallback), accents);
    std::string cut = friendly_http_body(accents + "ñ", kFallback);
    EXPECT_EQ(cut, accents + "…");
    // 300 kept characters plus the ellipsis, which counts as one.
    EXPECT_EQ(text::char_count(cut), 301u);
}

TEST(PosUserErrorMessage, SoftensAndPrefixes) {
    struct Case {
        PosError error;
        std::string expected;
    };
    // An http body first goes through the friendly reading, so its quotes are gone before the
    // marker is looked for, and an empty body gets a general sentence. The marker is removed once
    // and only at the very start: a space before it keeps it, and a doubled marker leaves one
    // behind. Trimming comes after that. An unauthorized error speaks of an expired session here,
    // not of wrong credentials as in display().
    const Case cases[] = {
        {PosError::unauthorized(), "Velmora: Sesión expirada. Vuelve a iniciar sesión."},
        {PosError::http(500, ""), "Velmora: No se pudo completar la solicitud."},
        {PosError::http(409, R"({"detail":"Stock insuficiente"})"), "Velmora: Stock insuficiente"},
        {PosError::network("connection refused"), "Velmora: Sin conexión o error de red: connection refused"},
        {PosError::invalid_response("x"), "Velmora: Respuesta inválida del servidor (x)."},
        {PosError::local_db("x"), "Velmora: No se pudo leer la base de datos local (x)."},
        {PosError::message("__POS_BFF_BASE__ no definido"), "Velmora: no definido"},
        {PosError::message(" __POS_BFF_BASE__ no definido"), "Velmora: __POS_BFF_BASE__ no definido"},
        {PosError::message("__POS_BFF_BASE____POS_BFF_BASE__"), "Velmora: __POS_BFF_BASE__"},
        {PosError::http(400, "\"__POS_BFF_BASE__ vacío\""), "Velmora: vacío"},
        {PosError::message("\n hola \n"), "Velmora: hola"},
    };
    for (const auto& c : cases) EXPECT_EQ(pos_user_error_message(c.error), c.expected) << c.error.text();
}

TEST(TextHelpers, TrimsUnicodeWhiteSpaceAndCountsCodePoints) {
    namespace text = quillmark_ui::core::text;
    // The ends hold a no-break space, an ideographic space and a line separator, which a trim
    // limited to ASCII would leave in place.
    EXPECT_EQ(text::trim("\u00a0\u3000 año \t\u2028"), "año");
    EXPECT_EQ(text::trim("   "), "");
    // Five code points in eleven bytes: one each for a and o, two for ñ, three for € and four for
    // the emoji.
    EXPECT_EQ(text::char_count("año€😀"), 5u);
    // Taking four drops the emoji whole instead of splitting its bytes.
    EXPECT_EQ(text::take_chars("año€😀", 4), "año€");
}

TEST(PosErrorValue, ComparesByKindStatusAndText) {
    struct Case {
        const char* name;
        PosError a;
        PosError b;
        bool equal;
    };
    // Kind, status and text must all match. Two errors with the same text are still different when
    // their kinds differ.
    const Case cases[] = {
        {"same http", PosError::http(500, "x"), PosError::http(500, "x"), true},
        {"other status", PosError::http(500, "x"), PosError::http(502, "x"), false},
        {"other text", PosError::network("a"), PosError::network("b"), false},
        {"same text, other kind", PosError::network("a"), PosError::local_db("a"), false},
        {"message vs http of no status", PosError::message("a"), PosError::invalid_response("a"), false},
        {"unauthorized", PosError::unauthorized(), PosError::unauthorized(), true},
    };
    // Calls the operator directly, so one loop covers the equal and the unequal pairs.
    for (const auto& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.name;
}

TEST(PosErrorValue, ResultsCompareSoADerivedValueCanHoldThem) {
    using quillmark_ui::core::Result;
    // Comparing two results needs equality on both the value and PosError. A value never equals an
    // error.
    EXPECT_EQ(Result<int>(1), Result<int>(1));
    EXPECT_NE(Result<int>(1), Result<int>(tl::unexpected(PosError::message("x"))));
    EXPECT_EQ(Result<int>(tl::unexpected(PosError::message("x"))),
              Result<int>(tl::unexpected(PosError::message("x"))));
}

// An overflow propagated out of a function that answers a Result arrives as its message.
Result<int> overflowing_step() {
    using quillmark_ui::core::Decimal;
    // The largest value a Decimal holds, so adding 1 must overflow.
    auto max = *Decimal::parse("79228162514264337593543950335");
    // On overflow QM_TRY leaves the function at once, and the DecimalError becomes the PosError of
    // the returned Result. The line below runs only if the addition succeeds.
    auto sum = QM_TRY(max + Decimal(1));
    return sum.is_zero() ? 0 : 1;
}

TEST(PosErrorValue, DecimalErrorsBecomePlainMessages) {
    using quillmark_ui::core::DecimalError;
    EXPECT_EQ(DecimalError{"a"}, DecimalError{"a"});
    EXPECT_NE(DecimalError{"a"}, DecimalError{"b"});
    // The conversion keeps the text unchanged and adds no prefix of its own.
    EXPECT_EQ(PosError(DecimalError{"Overflow in addition: 1 + 2"}),
              PosError::message("Overflow in addition: 1 + 2"));
    auto r = overflowing_step();
    // Stops the test here if the step succeeded, as error() may not be read on a result that holds
    // a value.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), PosError::Kind::Message);
    EXPECT_TRUE(r.error().text().starts_with("Overflow in addition")) << r.error().text();
}

}  // namespace

}  // namespace error_test
