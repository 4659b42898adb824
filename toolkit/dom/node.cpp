// node: handles and the plain pieces (one node, a fragment).
#include "toolkit/dom/node.hpp"

namespace toolkit::dom {

// Turns pieces of view into document nodes. Each piece lists its current nodes through `collect`,
// and placing or removing works from that list, whatever the kind of piece. Handles share
// ownership: the backend releases an id when its last DomRef copy goes.
DomRef::DomRef(NodeId id) : h_(std::make_shared<Handle>(id)) {}
DomRef::Handle::~Handle() {
    if (id) backend().release(id);
}

namespace {
struct Single : Node::Impl {
    DomRef ref;
    void collect(std::vector<NodeId>& out) const override { out.push_back(ref.id()); }
};
struct Fragment : Node::Impl {
    std::vector<Node> parts;
    void collect(std::vector<NodeId>& out) const override {
        // Asks the parts afresh on each call, so a part that grew or shrank is answered as it is
        // now.
        for (const auto& p : parts) p.collect(out);
    }
    void placed_in(const ParentRef& parent) override {
        for (const auto& p : parts) p.placed_in(parent);
    }
};
}  // namespace

Node Node::of(DomRef ref) {
    auto s = std::make_shared<Single>();
    s->ref = std::move(ref);
    return Node(s);
}

Node Node::fragment(std::vector<Node> parts) {
    auto f = std::make_shared<Fragment>();
    f->parts = std::move(parts);
    return Node(f);
}

NodeId Node::first() const {
    auto all = nodes();
    return all.empty() ? 0 : all.front();
}

namespace {
struct StaticText : Node::Impl {
    explicit StaticText(std::string_view v) : value(v) {}
    std::string value;
    mutable DomRef ref;
    void collect(std::vector<NodeId>& out) const override {
        // Made once and kept, so later calls answer the same id; even `first()` creates it.
        if (!ref) ref = DomRef(backend().create_text(value));
        out.push_back(ref.id());
    }
    bool append_alone(NodeId parent) override {
        // Once the node exists, appending `value` again would duplicate the text.
        if (ref) return false;
        backend().append_text(parent, value);
        return true;
    }
};
}  // namespace

Node text(std::string_view value) {
    return Node(std::make_shared<StaticText>(value));
}

void insert_nodes(NodeId parent, const Node& node, NodeId ref) {
    // Sharing one `ref` keeps the order: a, b before x gives a, b, x.
    for (NodeId n : node.nodes()) backend().insert_before(parent, n, ref);
}

void place_nodes(const ParentRef& parent, const Node& node, NodeId ref) {
    // Goes first, since `placed_in` says the nodes already live there.
    insert_nodes(parent.id, node, ref);
    node.placed_in(parent);
}

void remove_nodes(const Node& node) {
    for (NodeId n : node.nodes()) backend().remove(n);
}

}  // namespace toolkit::dom
