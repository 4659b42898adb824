// debounced_search: the token shared by a search field and its running searches. Every
// keystroke takes a new token; a search delivers its answer only while its token is still
// the latest, so a slow answer never replaces the results of a newer query.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace quillmark_ui::application::debounced_search {

inline constexpr std::chrono::milliseconds search_debounce{250};
inline constexpr std::uint32_t search_limit = 20;

class DebouncedSearch {
public:
    // next_token: a new token; every earlier one stops being current.
    std::uint64_t next_token() { return ++counter_; }
    bool is_current(std::uint64_t token) const { return counter_ == token; }
    // new_arc: an instance shared by a field and the searches it starts.
    static std::shared_ptr<DebouncedSearch> new_arc() { return std::make_shared<DebouncedSearch>(); }

private:
    std::uint64_t counter_ = 0;
};

}  // namespace quillmark_ui::application::debounced_search
