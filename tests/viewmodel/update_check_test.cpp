// The update check against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <ostream>

#include <QUrl>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "viewmodel/manifest.hpp"
#include "viewmodel/manifest_fetch.hpp"
#include "viewmodel/model.hpp"
#include "vm_support.hpp"

namespace {

std::optional<std::string> runningVersion;
std::optional<std::string> versionForTest() { return runningVersion; }

class UpdateCheck : public testing::Test {
 protected:
  void SetUp() override {
    vm_test::ensureCoreApplication();
    Cz::setUpdateServer(server.base());
    runningVersion = "1.0.9";
    Cz::setVersionSourceForTesting(&versionForTest);
  }
  void TearDown() override { Cz::setVersionSourceForTesting(nullptr); }

  std::unique_ptr<Model> checked(viewmodel::FetchLimits limits = {}) {
    Model::Seams seams;
    seams.updateLimits = limits;
    seams.openUrl = [this](const QUrl& url) { opened.push_back(url.toString().toStdString()); };
    auto model = std::make_unique<Model>(seams);
    EXPECT_TRUE(model->update()->checking());  // every construction starts a check
    EXPECT_TRUE(vm_test::waitUntil([&] { return !model->update()->checking(); }));
    EXPECT_TRUE(model->update()->checked());
    return model;
  }

  // Where the download button leads until a manifest names an address.
  std::string defaultUrl() const { return Cz::updateServer() + "/dl/tavrin.dmg"; }

  vm_test::QtWorld qt;
  vm_test::HttpServer server;
  std::vector<std::string> opened;
};

// A version that the running 1.0.9 sorts before, `length` characters long.
std::string versionOf(std::size_t length) { return "2." + std::string(length - 2, '0'); }
QByteArray manifestNaming(const std::string& version) {
  return QByteArray::fromStdString(R"({"version":")" + version + "\"}");
}
// A manifest that names 9.0, padded with spaces to `size` bytes.
QByteArray paddedTo(std::size_t size) {
  const QByteArray manifest = R"({"version":"9.0"})";
  return manifest + QByteArray(static_cast<qsizetype>(size) - manifest.size(), ' ');
}

// What the header makes of a check's end: a newer version, up to date, or no manifest.
enum class Outcome { Newer, UpToDate, Failed };

struct Manifest {
  const char* name;
  const char* running;
  QByteArray body;
  int status;
  std::string version;  // latestVersion afterwards
  const char* url;      // latestURL afterwards; "" for the default download address
  Outcome outcome;
};
void PrintTo(const Manifest& v, std::ostream* os) { *os << v.name; }


class UpdateManifest : public UpdateCheck, public testing::WithParamInterface<Manifest> {};

TEST_P(UpdateManifest, PublishesWhatTheManifestNames) {
  const Manifest m = GetParam();
  runningVersion = m.running;
  server.respond(m.body, m.status);
  const auto model = checked();
  EXPECT_EQ(server.requests(), 1);
  EXPECT_TRUE(server.lastRequest().startsWith("GET /dl/tavrin-update.json HTTP/1.1\r\n"));
  EXPECT_EQ(model->update()->latestVersion().toStdString(), m.version);
  EXPECT_EQ(model->update()->latestURL().toStdString(), *m.url ? std::string(m.url) : defaultUrl());
  EXPECT_EQ(model->update()->hasUpdate(), m.outcome == Outcome::Newer);
  EXPECT_EQ(model->update()->failed(), m.outcome == Outcome::Failed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateManifest,
    testing::Values(
        Manifest{"newer", "1.0.9", R"({"version":"1.0.10","url":"https://dl.test/t.dmg"})", 200,
                 "1.0.10", "https://dl.test/t.dmg", Outcome::Newer},
        Manifest{"equal", "1.0.9", R"({"version":"1.0.9","url":"https://dl.test/t.dmg"})", 200,
                 "1.0.9", "https://dl.test/t.dmg", Outcome::UpToDate},
        Manifest{"older", "1.0.9", R"({"version":"1.0.2"})", 200, "1.0.2", "", Outcome::UpToDate},
        Manifest{"longerIsNewer", "1.0", R"({"version":"1.0.0"})", 200, "1.0.0", "", Outcome::Newer},
        Manifest{"noUrl", "1.0.9", R"({"version":"2.0"})", 200, "2.0", "", Outcome::Newer},
        Manifest{"noVersion", "1.0.9", R"({"name":"tavrin"})", 200, "", "", Outcome::Failed},
        Manifest{"versionIsANumber", "1.0.9", R"({"version":2.0,"url":7})", 200, "", "",
                 Outcome::Failed},
        Manifest{"topLevelArray", "1.0.9", R"([{"version":"2.0"}])", 200, "", "", Outcome::Failed},
        Manifest{"notJson", "1.0.9", "<html>nope</html>", 200, "", "", Outcome::Failed},
        Manifest{"brokenJson", "1.0.9", R"({"version":"2.0")", 200, "", "", Outcome::Failed},
        Manifest{"empty", "1.0.9", "", 200, "", "", Outcome::Failed},
        Manifest{"serverError", "1.0.9", "<html>Internal Server Error</html>", 500, "", "",
                 Outcome::Failed},
        Manifest{"statusIgnored", "1.0.9", R"({"version":"2.0"})", 404, "2.0", "", Outcome::Newer},
        Manifest{"oversized", "1.0.9",
                 QByteArray(R"({"version":"9.0"})") + QByteArray(2 << 20, ' '), 200, "", "",
                 Outcome::Failed},
        Manifest{"atTheSizeLimit", "1.0.9", paddedTo(viewmodel::kManifestLimit), 200, "9.0", "",
                 Outcome::Newer},
        Manifest{"aByteOverTheSizeLimit", "1.0.9", paddedTo(viewmodel::kManifestLimit + 1), 200,
                 "", "", Outcome::Failed},
        Manifest{"versionAtItsLimit", "1.0.9", manifestNaming(versionOf(viewmodel::kVersionLimit)),
                 200, versionOf(viewmodel::kVersionLimit), "", Outcome::Newer},
        Manifest{"versionOverItsLimit", "1.0.9",
                 manifestNaming(versionOf(viewmodel::kVersionLimit + 1)), 200, "", "",
                 Outcome::Failed}),
    [](const testing::TestParamInfo<Manifest>& info) { return std::string(info.param.name); });

TEST_F(UpdateCheck, AnEmptyAnswerNeverClearsWhatAnEarlierCheckFound) {
  server.respond(R"({"version":"2.0","url":"https://dl.test/2.dmg"})");
  const auto model = checked();
  server.respond(R"({"version":"","url":""})");
  model->update()->check();
  ASSERT_TRUE(model->update()->checking());
  model->update()->check();  // ignored while one runs
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->update()->checking(); }));
  EXPECT_EQ(server.requests(), 2);
  EXPECT_EQ(model->update()->latestVersion(), "2.0");
  EXPECT_EQ(model->update()->latestURL(), "https://dl.test/2.dmg");
  EXPECT_TRUE(model->update()->hasUpdate());
  EXPECT_TRUE(model->update()->failed());  // the download stays offered all the same
}

TEST_F(UpdateCheck, ACheckThatReadsAManifestAfterAFailedOneIsNoLongerFailed) {
  server.respond("<html>maintenance</html>");
  const auto model = checked();
  ASSERT_TRUE(model->update()->failed());
  server.respond(R"({"version":"1.0.9"})");
  model->update()->check();
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->update()->checking(); }));
  EXPECT_FALSE(model->update()->failed());
  EXPECT_FALSE(model->update()->hasUpdate());
}

struct NoAnswer {
  const char* name;
  void (*serve)(vm_test::HttpServer&);
  viewmodel::FetchLimits limits;
  int requests;  // that reached the server
};
void PrintTo(const NoAnswer& v, std::ostream* os) { *os << v.name; }

class UpdateNoAnswer : public UpdateCheck, public testing::WithParamInterface<NoAnswer> {};

TEST_P(UpdateNoAnswer, EndsTheCheckFailedWithNothingFound) {
  const NoAnswer a = GetParam();
  a.serve(server);
  const auto model = checked(a.limits);
  EXPECT_EQ(server.requests(), a.requests);
  EXPECT_TRUE(model->update()->failed());
  EXPECT_EQ(model->update()->latestVersion(), "");
  EXPECT_FALSE(model->update()->hasUpdate());
  EXPECT_EQ(model->update()->latestURL().toStdString(), defaultUrl());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateNoAnswer,
    testing::Values(
        NoAnswer{"refused",
                 [](vm_test::HttpServer&) {
                   Cz::setUpdateServer("http://127.0.0.1:" + std::to_string(vm_test::closedPort()));
                 },
                 {}, 0},
        NoAnswer{"idleTimeout", [](vm_test::HttpServer& s) { s.stayQuiet(); }, {.idleMs = 300}, 1},
        // Never idle for the idle limit, so only the deadline can end it; what had come by
        // then is a whole manifest followed by spaces, and still not taken.
        NoAnswer{"deadline", [](vm_test::HttpServer& s) { s.trickle(R"({"version":"2.0"})"); },
                 {.idleMs = 12000, .totalMs = 300}, 1}),
    [](const testing::TestParamInfo<NoAnswer>& info) { return std::string(info.param.name); });

struct Redirect {
  const char* name;
  const char* location;  // {server}, {other}: the two servers' base URLs; {port}: the first's
  bool followed;
};
void PrintTo(const Redirect& v, std::ostream* os) { *os << v.name; }

class UpdateRedirect : public UpdateCheck, public testing::WithParamInterface<Redirect> {};

TEST_P(UpdateRedirect, StaysOnTheServerTheUserSet) {
  const Redirect r = GetParam();
  const QByteArray manifest = R"({"version":"2.0","url":"https://dl.test/2.dmg"})";
  vm_test::HttpServer other;
  other.respond(manifest);
  server.respond(manifest);
  server.redirectNext(QByteArray(r.location)
                          .replace("{server}", QByteArray::fromStdString(server.base()))
                          .replace("{other}", QByteArray::fromStdString(other.base()))
                          .replace("{port}", QByteArray::number(server.port())));
  const auto model = checked();
  EXPECT_EQ(other.requests(), 0);
  EXPECT_EQ(server.requests(), r.followed ? 2 : 1);
  EXPECT_EQ(server.lastRequest().startsWith("GET /moved.json HTTP/1.1\r\n"), r.followed);
  EXPECT_EQ(model->update()->latestVersion(), r.followed ? "2.0" : "");
  EXPECT_EQ(model->update()->failed(), !r.followed);
  EXPECT_EQ(model->update()->latestURL().toStdString(), r.followed ? "https://dl.test/2.dmg" : defaultUrl());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateRedirect,
    testing::Values(
        Redirect{"sameServer", "{server}/moved.json", true},
        Redirect{"relative", "/moved.json", true},
        Redirect{"otherPort", "{other}/dl/tavrin-update.json", false},
        // The same server reached by another name is another host.
        Redirect{"otherHostName", "http://localhost:{port}/dl/tavrin-update.json", false}),
    [](const testing::TestParamInfo<Redirect>& info) { return std::string(info.param.name); });

TEST_F(UpdateCheck, AnUpdateAddressThatIsNoURLEndsTheCheckAtOnceWithoutARequest) {
  Cz::setUpdateServer("http://[::1");
  Model model;
  EXPECT_FALSE(model.update()->checking());
  EXPECT_FALSE(model.update()->checked());
  model.update()->check();
  EXPECT_FALSE(model.update()->checking());
  EXPECT_FALSE(model.update()->checked());
  EXPECT_EQ(server.requests(), 0);
}

struct Download {
  const char* name;
  const char* url;
  bool opens;
};
void PrintTo(const Download& v, std::ostream* os) { *os << v.name; }


class OpenDownload : public UpdateCheck, public testing::WithParamInterface<Download> {};

TEST_P(OpenDownload, OpensOnlyWebAddresses) {
  const Download d = GetParam();
  server.respond(QByteArray(R"({"version":"2.0","url":")") + d.url + "\"}");
  const auto model = checked();
  ASSERT_EQ(model->update()->latestURL(), QString::fromUtf8(d.url));
  model->update()->openDownload();
  EXPECT_EQ(opened, d.opens ? std::vector<std::string>{d.url} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenDownload,
    testing::Values(Download{"https", "https://dl.test/t.dmg", true},
                    Download{"http", "http://127.0.0.1:9/t.dmg", true},
                    Download{"file", "file:///etc/passwd", false},
                    Download{"customScheme", "x-launch://calculator", false},
                    Download{"javascript", "javascript:alert(1)", false},
                    Download{"noHost", "http:/t.dmg", false},
                    Download{"unparsable", "http://[::1/t.dmg", false}),
    [](const testing::TestParamInfo<Download>& info) { return std::string(info.param.name); });

TEST_F(UpdateCheck, TheDefaultDownloadAddressOpensBeforeAnyManifestNamesOne) {
  server.respond(R"({"version":"2.0"})");
  const auto model = checked();
  model->update()->openDownload();
  EXPECT_EQ(opened, std::vector<std::string>{defaultUrl()});
}

}  // namespace
