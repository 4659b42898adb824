// catalog_store: the local copy of the shop's catalogue, so that the sale screen sells
// without the server. Filled with the answer's entity tag, confirmed by `touch` on a 304,
// emptied when another shop signs in; fresh for `ttl_hours` after it was filled.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/datetime.hpp"
#include "core/error.hpp"
#include "core/record.hpp"
#include "core/uuid.hpp"
#include "domain/product.hpp"
#include "infrastructure/deskhost/commands.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::infrastructure::storage::catalog_store {

using core::DateTime;
using core::Result;
using core::Uuid;
using domain::product::CatalogList;
using domain::product::CatalogProduct;

struct CatalogMeta {
    std::int64_t count = 0;
    std::optional<std::string> etag;
    std::optional<DateTime> cached_at;

    // is_fresh: filled or confirmed less than `hours` ago (at least 1 hour); a time stamp in
    // the future counts as fresh.
    bool is_fresh(std::int64_t hours, DateTime now) const;
};

struct CatalogMetaDto {
    std::optional<std::string> etag;
    std::optional<std::string> cached_at;
    std::int64_t count = 0;
    static constexpr auto fields() {
        using namespace core::record;
        return std::tuple{optional("etag", &CatalogMetaDto::etag),
                          optional("cachedAt", &CatalogMetaDto::cached_at),
                          required("count", &CatalogMetaDto::count)};
    }
};

struct CatalogProductDto {
    std::string product_id;
    std::string product_json;
    std::string cached_at;
    static constexpr auto fields() {
        using namespace core::record;
        using D = CatalogProductDto;
        return std::tuple{required("productId", &D::product_id), required("productJson", &D::product_json),
                          required("cachedAt", &D::cached_at)};
    }
};

struct ReplaceArgs {
    std::vector<CatalogProductDto> products;
    std::optional<std::string> etag;
    static constexpr auto fields() {
        using namespace core::record;
        return std::tuple{required("products", &ReplaceArgs::products),
                          optional("etag", &ReplaceArgs::etag).omit_none()};
    }
};

struct InvalidateTenantArgs {
    std::string tenant_id;
    static constexpr auto fields() {
        return std::tuple{core::record::required("tenantId", &InvalidateTenantArgs::tenant_id)};
    }
};

inline constexpr std::int64_t catalog_ttl_hours = 4;

// The lists go in and out shared: the screens and the cache hold one copy of a catalogue.
class CatalogStore {
public:
    virtual ~CatalogStore() = default;
    virtual Task<Result<CatalogMeta>> meta() = 0;
    virtual Task<Result<CatalogList>> all() = 0;
    virtual Task<Result<void>> replace(CatalogList products, std::optional<std::string> etag) = 0;
    virtual Task<Result<void>> touch() = 0;
    virtual Task<Result<void>> invalidate_for_tenant(Uuid tenant_id) = 0;
    std::int64_t ttl_hours() const { return catalog_ttl_hours; }
};

using Clock = toolkit::Fn<DateTime()>;

class DeskhostCatalogStore final : public CatalogStore {
public:
    DeskhostCatalogStore(deskhost::commands::HostPtr host, Clock clock)
        : host_(std::move(host)), clock_(std::move(clock)) {}
    Task<Result<CatalogMeta>> meta() override;
    Task<Result<CatalogList>> all() override;
    Task<Result<void>> replace(CatalogList products, std::optional<std::string> etag) override;
    Task<Result<void>> touch() override;
    Task<Result<void>> invalidate_for_tenant(Uuid tenant_id) override;

private:
    deskhost::commands::HostPtr host_;
    Clock clock_;
};

// MemCatalogStore: the page's own cache when no host keeps one. It keeps the list it was
// given (one product per id, the last given; read back by name, then id) and copies it only
// when that order is not already the list's own.
class MemCatalogStore final : public CatalogStore {
public:
    explicit MemCatalogStore(Clock clock) : clock_(std::move(clock)) {}
    Task<Result<CatalogMeta>> meta() override;
    Task<Result<CatalogList>> all() override;
    Task<Result<void>> replace(CatalogList products, std::optional<std::string> etag) override;
    Task<Result<void>> touch() override;
    Task<Result<void>> invalidate_for_tenant(Uuid tenant_id) override;

private:
    // read_order: the positions of the products read back, in their order.
    static std::vector<std::uint32_t> read_order(const std::vector<CatalogProduct>& products);

    Clock clock_;
    CatalogList products_ = domain::product::make_catalog_list();
    std::vector<std::uint32_t> order_;  // read_order of products_, worked out once per replace
    std::optional<std::string> etag_;
    std::optional<DateTime> cached_at_;
    std::optional<Uuid> last_tenant_;
};

std::shared_ptr<CatalogStore> build_default_store(deskhost::commands::HostPtr host, Clock clock);
std::shared_ptr<CatalogStore> build_default_store();

}  // namespace quillmark_ui::infrastructure::storage::catalog_store
