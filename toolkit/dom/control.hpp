// control: the blocks whose content changes: `dynamic` (a child rebuilt when what it
// reads changes), `show` (a conditional block), `for_each` (a keyed list), `portal`
// (an overlay mounted at the end of the body) and `mount`.
// Invariant: content that goes away has its owner disposed (children first) before its
// nodes leave the document; a keyed list never rebuilds or moves a row whose key stays
// and whose place relative to the others kept their order.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/dom/element.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"

namespace toolkit::dom {

// dynamic: `fn` is tracked: any cell it reads rebuilds the content. Prefer `show` or a
// memo in front when only a part of what it reads should matter.
Node dynamic(toolkit::Fn<Node()> fn);

// show: `then` while `when` answers true, else `otherwise`; the content is rebuilt only
// when the answer changes, and built untracked.
Node show(toolkit::Fn<bool()> when, toolkit::Fn<Node()> then, toolkit::Fn<Node()> otherwise);
// (A separate form, not a default argument: the callers then build no empty `otherwise`.)
Node show(toolkit::Fn<bool()> when, toolkit::Fn<Node()> then);

// portal: builds `content` after the current render and mounts it at the end of the body
// until the current owner is disposed; in place it leaves nothing.
Node portal(const toolkit::Fn<Node()>& content);

// mount: builds `view` under a new root and appends it to `parent` (0: the body); effects
// run once it is in place. Destroying the answer (or dispose()) takes it down.
reactive::Root mount(const toolkit::Fn<Node()>& view, NodeId parent = 0);

namespace detail {

// lis_keep: for a sequence of old positions (-1 = new), marks the members of one longest
// increasing subsequence: those rows stay where they are.
std::vector<bool> lis_keep(const std::vector<long>& old_pos);

template <class K>
using KeyIndex = std::conditional_t < requires(const K& k) {
    std::hash<K>{}(k);
}
, std::unordered_map<K, std::size_t>, std::map < K, std::size_t >> ;

// KeyedList: the list's rows; its code is made once per item and key type, not per list a
// view writes, so the key and row functions come type-erased.
template <class T, class K>
struct KeyedList : Node::Impl, std::enable_shared_from_this<KeyedList<T, K>> {
    using Items = std::vector<T>;
    using KeyFn = toolkit::Fn<K(const T&)>;
    using RenderFn = toolkit::Fn<Node(const reactive::Signal<T>&, const reactive::Signal<std::size_t>&)>;
    struct Row {
        K key;
        std::shared_ptr<reactive::Owner> owner;
        Node node;
        std::optional<reactive::Signal<T>> item;  // the row's live item and index
        std::optional<reactive::Signal<std::size_t>> index;
    };
    DomRef anchor;
    ParentRef parent;
    reactive::Owner* outer = nullptr;
    std::vector<Row> rows;
    KeyFn key_of;
    RenderFn render;

    void collect(std::vector<NodeId>& out) const override {
        for (const auto& r : rows) r.node.collect(out);
        out.push_back(anchor.id());
    }
    void placed_in(const ParentRef& p) override {
        parent = p;
        for (const auto& r : rows) r.node.placed_in(p);
    }

    void reconcile(const Items& items) {
        KeyIndex<K> old_index;
        for (std::size_t i = 0; i < rows.size(); ++i) old_index.emplace(rows[i].key, i);
        std::vector<bool> reused(rows.size(), false);
        std::vector<Row> next;
        std::vector<long> old_pos;
        next.reserve(items.size());
        for (const T& item : items) {
            K key = key_of(item);
            auto it = old_index.find(key);
            const std::size_t at = next.size();
            if (it != old_index.end() && !reused[it->second]) {
                reused[it->second] = true;
                old_pos.push_back(static_cast<long>(it->second));
                Row& row = rows[it->second];
                // Rows read their item through a cell: only a changed one notifies.
                if constexpr (std::equality_comparable<T>) {
                    if (!row.item->with_untracked([&](const T& old) { return old == item; }))
                        row.item->set(item);
                } else {
                    row.item->set(item);
                }
                if (row.index->get_untracked() != at) row.index->set(at);
                next.push_back(std::move(row));
            } else {
                Row row{std::move(key), std::make_shared<reactive::Owner>(outer), Node(),
                        reactive::Signal<T>(item), reactive::Signal<std::size_t>(at)};
                reactive::OwnerScope scope(row.owner.get(), nullptr);
                row.node = render(*row.item, *row.index);
                old_pos.push_back(-1);
                next.push_back(std::move(row));
            }
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (reused[i]) continue;
            rows[i].owner->dispose();
            remove_nodes(rows[i].node);
        }
        rows = std::move(next);
        if (!parent.id) return;  // first build: the enclosing element inserts everything
        auto keep = lis_keep(old_pos);
        NodeId ref = anchor.id();
        for (std::size_t i = rows.size(); i-- > 0;) {
            if (!keep[i]) {
                insert_nodes(parent.id, rows[i].node, ref);
                if (old_pos[i] < 0) rows[i].node.placed_in(parent);
            }
            if (NodeId first = rows[i].node.first()) ref = first;
        }
    }

    void dispose_rows() {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) it->owner->dispose();
    }

    static Node start(std::shared_ptr<KeyedList> list, toolkit::Fn<Items()> items) {
        list->anchor = DomRef(backend().create_text(""));
        list->outer = reactive::current_owner();
        reactive::on_cleanup([list] { list->dispose_rows(); });
        reactive::create_render_effect([list, items = std::move(items)] {
            Items current = items();
            reactive::untrack([&] { list->reconcile(current); });
        });
        return Node(list);
    }
};

}  // namespace detail

// for_each: one row per item, identified by `key_of(item)`. A row is built once, when its
// key appears, and disposed when its key leaves. `render` takes either the item as it was
// when the row was built (`const T&`), or the row's live item and index
// (`ReadSignal<T>`, `ReadSignal<std::size_t>`): the current value for its key and its
// current place, for bindings inside the row.
template <class ItemsFn, class KeyFn, class RowFn>
Node for_each(ItemsFn items, KeyFn key_of, RowFn row_fn) {
    using Items = std::decay_t<std::invoke_result_t<ItemsFn>>;
    using T = typename Items::value_type;
    using K = std::decay_t<std::invoke_result_t<KeyFn, const T&>>;
    auto render = [row_fn = std::move(row_fn)](const reactive::Signal<T>& item,
                                               const reactive::Signal<std::size_t>& index) {
        if constexpr (std::is_invocable_v<const RowFn&, reactive::ReadSignal<T>,
                                          reactive::ReadSignal<std::size_t>>)
            return row_fn(reactive::ReadSignal<T>(item), reactive::ReadSignal<std::size_t>(index));
        else
            return item.with_untracked([&](const T& v) { return row_fn(v); });
    };
    auto list = std::make_shared<detail::KeyedList<T, K>>();
    list->key_of = std::move(key_of);
    list->render = std::move(render);
    using List = detail::KeyedList<T, K>;
    return List::start(std::move(list), toolkit::Fn<typename List::Items()>(std::move(items)));
}

}  // namespace toolkit::dom
