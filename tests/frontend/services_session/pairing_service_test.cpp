// Register pairing and the device id in local storage.
#include <gtest/gtest.h>

#include "application/pairing_service.hpp"
#include "session_fixture.hpp"

namespace pairing_service_test {

using namespace quillmark_ui::application::pairing_service;
using fakes::uuid;
using quillmark_ui::infrastructure::api::register_api::PosRegisterInfo;

namespace {

// These tests run the pairing and device id functions against the in-memory page that the shared
// fixture installs. One group sends a register through conversion, saving, loading and clearing,
// checking the stored text on the way. The others plant values directly in the page's local
// storage, or switch that storage off, and check what the service makes of them. The page lives
// for a whole test, so a test that loops over cases must reset what the previous case left behind.
class PairingTest : public fakes::SessionFixture {};

PosRegisterInfo resolved_register() {
    PosRegisterInfo info;
    info.register_id = uuid(3);
    info.register_name = "Caja 1";
    info.register_code = "C1";
    info.branch_id = uuid(5);
    info.branch_name = "Centro";
    info.tenant_id = uuid(2);
    info.company_code = "ACME";
    info.is_active = true;
    info.allows_layaway = true;
    return info;
}

TEST_F(PairingTest, TheResolvedRegisterIsSavedAndReadBack) {
    PosPairing pairing = pairing_from_register(resolved_register());
    ASSERT_TRUE(save_pairing(pairing));
    // The comparison is on exact text, so key order counts as well as content. The register's
    // is_active and allows_layaway flags are set above but are not part of what is stored.
    EXPECT_EQ(*stored(pairing_key), "{\"registerId\":\"" + uuid(3).to_string() +
                                        "\",\"registerName\":\"Caja 1\",\"registerCode\":\"C1\","
                                        "\"branchId\":\"" +
                                        uuid(5).to_string() + "\",\"branchName\":\"Centro\",\"tenantId\":\"" +
                                        uuid(2).to_string() + "\",\"companyCode\":\"ACME\"}");
    EXPECT_EQ(load_pairing(), pairing);
    clear_pairing();
    EXPECT_FALSE(load_pairing());
}

TEST_F(PairingTest, StoredPairingsThatDoNotReadBackCountAsUnpaired) {
    const std::string reg = uuid(3).to_string(), other = uuid(5).to_string();
    struct Case {
        const char* name;
        std::string json;
        bool paired;
    };
    // The register code may be missing and the pairing still loads, while a missing company code
    // makes the whole pairing count as absent. Text that does not parse gives the same empty
    // result instead of an error.
    const Case cases[] = {
        {"no register code",
         R"({"registerId":")" + reg + R"(","registerName":"C","branchId":")" + other +
             R"(","branchName":"B","tenantId":")" + other + R"(","companyCode":"X"})",
         true},
        {"no company code",
         R"({"registerId":")" + reg + R"(","registerName":"C","branchId":")" + other +
             R"(","branchName":"B","tenantId":")" + other + R"("})",
         false},
        {"not JSON", "caja-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->local.items[pairing_key] = c.json;
        EXPECT_EQ(load_pairing().has_value(), c.paired);
    }
}

TEST_F(PairingTest, SavingWithoutUsableStorageFails) {
    page->local.refuse_writes = true;
    EXPECT_FALSE(save_pairing(pairing_from_register(resolved_register())));
    // Writes are still refused here, but unavailable storage is what the error must name.
    page->local.available = false;
    auto refused = save_pairing(pairing_from_register(resolved_register()));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "localStorage no disponible");
    EXPECT_FALSE(local_storage());
}

TEST_F(PairingTest, DeviceId) {
    struct Case {
        const char* name;
        std::optional<std::string> stored_value;
        std::string expected;
    };
    const Case cases[] = {
        {"kept with its blanks", std::string(" dev-7 "), " dev-7 "},
        {"blank is replaced", std::string("  "), "00000000-0000-4000-8000-00000000000a"},
        {"missing is created", std::nullopt, "00000000-0000-4000-8000-00000000000a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->uuids = {"00000000-0000-4000-8000-00000000000a"};
        // An id stored by the previous case would otherwise be found by the "missing" case, which
        // plants nothing.
        page->local.items.erase(device_id_key);
        if (c.stored_value) page->local.items[device_id_key] = *c.stored_value;
        // A blank value counts as missing, but a usable one is returned untrimmed: " dev-7 " keeps
        // both spaces.
        EXPECT_EQ(get_or_create_device_id(), c.expected);
        EXPECT_EQ(stored(device_id_key), c.expected);
        EXPECT_EQ(get_or_create_device_id(), c.expected) << "created once";
    }
}

TEST_F(PairingTest, WithoutStorageEveryCallMakesANewDeviceId) {
    page->local.available = false;
    // Two different ids in a row show that an id that could not be stored is not remembered in
    // memory either.
    page->uuids = {"a", "b"};
    EXPECT_EQ(get_or_create_device_id(), "a");
    EXPECT_EQ(get_or_create_device_id(), "b");
}

}  // namespace

}  // namespace pairing_service_test
