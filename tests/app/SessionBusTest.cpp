// Whether the box keeps libdbus from autolaunching a session bus: only where there is none to find.
#include "platform/SessionBus.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QLocalServer>

#include <gtest/gtest.h>

namespace {

enum class RuntimeBus { None, Socket, PlainFile };

struct BusCase {
    const char* name;
    const char* address;   // DBUS_SESSION_BUS_ADDRESS; null: unset
    bool runtimeDirSet;    // XDG_RUNTIME_DIR names the temp folder
    RuntimeBus runtimeBus; // what is at $XDG_RUNTIME_DIR/bus
    const char* expected;  // the address set; empty: the environment is left alone
};
TEMBRISK_NAMED_CASE(BusCase)

class SessionBusTest : public ::testing::TestWithParam<BusCase> {};

TEST_P(SessionBusTest, SetsAnAddressOnlyWhereNoBusCanBeFound) {
    const BusCase& c = GetParam();
    TempFolder runtime;
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (c.runtimeBus == RuntimeBus::Socket) {
        ASSERT_TRUE(server.listen(runtime.File(QStringLiteral("bus"))));
    } else if (c.runtimeBus == RuntimeBus::PlainFile) {
        QFile plain(runtime.File(QStringLiteral("bus")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    QProcessEnvironment env;
    if (c.address) {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(c.address));
    }
    if (c.runtimeDirSet) {
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    }
    EXPECT_EQ(SessionBus::addressToSet(env), QByteArray(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionBusTest,
    ::testing::Values(
        BusCase{"AddressGiven", "unix:path=/run/user/1000/bus", false, RuntimeBus::None, ""},
        BusCase{"AddressGivenAndUserBus", "unix:abstract=/tmp/dbus-x", true, RuntimeBus::Socket, ""},
        BusCase{"UserBusSocket", nullptr, true, RuntimeBus::Socket, ""},
        BusCase{"EmptyAddressUserBusSocket", "", true, RuntimeBus::Socket, ""},
        BusCase{"NoAddressNoRuntimeDir", nullptr, false, RuntimeBus::None, SessionBus::kNoBusAddress},
        BusCase{"EmptyAddressNoBus", "", true, RuntimeBus::None, SessionBus::kNoBusAddress},
        BusCase{"BusIsNoSocket", nullptr, true, RuntimeBus::PlainFile, SessionBus::kNoBusAddress}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
