// control: dynamic and conditional blocks, overlays, mounting, and the longest increasing
// subsequence that keeps keyed rows in place.
#include "toolkit/dom/control.hpp"
#include "toolkit/fn.hpp"

namespace toolkit::dom {

namespace {
struct DynamicBlock : Node::Impl {
    DomRef anchor;
    ParentRef parent;
    Node current;
    void collect(std::vector<NodeId>& out) const override {
        current.collect(out);
        out.push_back(anchor.id());
    }
    void placed_in(const ParentRef& p) override {
        parent = p;
        current.placed_in(p);
    }
};
}  // namespace

Node dynamic(toolkit::Fn<Node()> fn) {
    auto block = std::make_shared<DynamicBlock>();
    block->anchor = DomRef(backend().create_text(""));
    // The render effect's re-run disposes the previous content's owners first.
    reactive::create_render_effect([block, fn = std::move(fn)] {
        Node next = fn();
        if (block->parent.id) {
            remove_nodes(block->current);
            place_nodes(block->parent, next, block->anchor.id());
        }
        block->current = std::move(next);
    });
    return Node(block);
}

Node show(toolkit::Fn<bool()> when, toolkit::Fn<Node()> then, toolkit::Fn<Node()> otherwise) {
    auto cond = reactive::create_memo([when = std::move(when)] { return static_cast<bool>(when()); });
    return dynamic([cond, then = std::move(then), otherwise = std::move(otherwise)]() {
        bool on = cond.get();
        return reactive::untrack([&] {
            if (on) return then();
            return otherwise ? otherwise() : Node();
        });
    });
}

Node show(toolkit::Fn<bool()> when, toolkit::Fn<Node()> then) {
    return show(std::move(when), std::move(then), {});
}

Node portal(const toolkit::Fn<Node()>& content) {
    // Built and placed after the render, so the overlay lands after the page it covers
    // and its own effects find it in the document.
    reactive::create_effect([content] {
        Node built = reactive::untrack(content);
        place_nodes(ParentRef{DomRef(), backend().body()}, built, 0);
        reactive::on_cleanup([built] { remove_nodes(built); });
    });
    return Node();
}

reactive::Root mount(const toolkit::Fn<Node()>& view, NodeId parent) {
    NodeId target = parent ? parent : backend().body();
    return reactive::create_root([&] {
        Node built = view();
        place_nodes(ParentRef{DomRef(), target}, built, 0);
        reactive::on_cleanup([built] { remove_nodes(built); });
    });
}

namespace detail {

std::vector<bool> lis_keep(const std::vector<long>& old_pos) {
    // Patience sorting over the reused rows; new rows (-1) never belong.
    const std::size_t n = old_pos.size();
    std::vector<std::size_t> tails;  // indices into old_pos
    std::vector<long> prev(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (old_pos[i] < 0) continue;
        std::size_t lo = 0, hi = tails.size();
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            if (old_pos[tails[mid]] < old_pos[i])
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo > 0) prev[i] = static_cast<long>(tails[lo - 1]);
        if (lo == tails.size())
            tails.push_back(i);
        else
            tails[lo] = i;
    }
    std::vector<bool> keep(n, false);
    long at = tails.empty() ? -1 : static_cast<long>(tails.back());
    while (at >= 0) {
        keep[static_cast<std::size_t>(at)] = true;
        at = prev[static_cast<std::size_t>(at)];
    }
    return keep;
}

}  // namespace detail
}  // namespace toolkit::dom
