// node: the pieces a view is made of. A DomRef holds one document node for C++; a Node is
// a piece of view standing for zero or more document nodes that may change over time
// (a conditional block, a keyed list, a dynamic child).
// Invariant: `Node::collect` always answers the nodes in the document right now, in order,
// so an enclosing block can move or remove a nested block whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/dom/backend.hpp"
#include "toolkit/fn.hpp"

namespace toolkit::dom {

// DomRef: a shared handle to one document node; the last copy releases it.
class DomRef {
public:
    DomRef() = default;
    explicit DomRef(NodeId id);
    NodeId id() const { return h_ ? h_->id : 0; }
    explicit operator bool() const { return id() != 0; }

private:
    struct Handle {
        explicit Handle(NodeId i) : id(i) {}
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle();
        NodeId id;
    };
    std::shared_ptr<Handle> h_;
};

// ParentRef: the element a block's nodes live under. Blocks keep it rather than asking the
// document, so an enclosing element that C++ no longer holds stays valid for them.
struct ParentRef {
    DomRef keep;  // empty for a parent held elsewhere (the body, a mount target)
    NodeId id = 0;
};

class Node {
public:
    struct Impl {
        virtual ~Impl() = default;
        virtual void collect(std::vector<NodeId>& out) const = 0;
        // placed_in: the piece's nodes now live under `parent`; blocks remember it.
        virtual void placed_in(const ParentRef&) {}
        // append_alone: puts the piece at the end of `parent` without C++ keeping its
        // nodes, when it can; asked only of a piece nothing else holds.
        virtual bool append_alone(NodeId /*parent*/) { return false; }
    };

    Node() = default;  // empty
    explicit Node(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    static Node of(DomRef ref);
    static Node fragment(std::vector<Node> parts);

    void collect(std::vector<NodeId>& out) const {
        if (impl_) impl_->collect(out);
    }
    std::vector<NodeId> nodes() const {
        std::vector<NodeId> out;
        collect(out);
        return out;
    }
    // first: the first document node, or 0 when the piece is empty now.
    NodeId first() const;
    void placed_in(const ParentRef& parent) const {
        if (impl_) impl_->placed_in(parent);
    }
    // append_alone: see Impl; never for a piece another Node still holds, which may yet be
    // moved or removed through it.
    bool append_alone(NodeId parent) const {
        return impl_ && impl_.use_count() == 1 && impl_->append_alone(parent);
    }

private:
    std::shared_ptr<Impl> impl_;
};

// Children: what a wrapper component is given: it builds its children when it is ready
// (after providing its context), so they are created under its owner.
using Children = toolkit::Fn<Node()>;

// text: a text node holding `value` as text, never parsed as markup. It is made when it is
// placed, and a text that goes straight into an element being built is one call.
Node text(std::string_view value);

// insert_nodes / remove_nodes: place a piece before `ref` (0: at the end) or take it out.
void insert_nodes(NodeId parent, const Node& node, NodeId ref);
// place_nodes: inserts the piece under `parent` and tells its blocks where they live.
void place_nodes(const ParentRef& parent, const Node& node, NodeId ref);
void remove_nodes(const Node& node);

}  // namespace toolkit::dom
