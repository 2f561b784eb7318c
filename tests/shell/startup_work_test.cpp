// The start-up threads: the font configuration is read once, on its own
// thread, and the main thread's first text comes after it.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "startup_work.h"

namespace shelfy {
namespace {

// One row of the table: the environment the rule would see, the two facts handed in beside it, and
// the answer it must give. A variable the map does not list counts as unset.
struct BesideCase {
  const char* name;
  std::map<std::string, std::string> environment;
  bool themeAskedFor;
  bool themePluginInstalled;
  bool beside;
};

TEST(StartupWorkTest, FontConfigurationIsReadBesideTheApplicationOnlyWhereNothingElseCanTouchItOrTheEnvironment) {
  const std::vector<BesideCase> cases = {
      {"plain start", {{"HOME", "/home/player"}, {"LANG", "ja_JP.UTF-8"}}, false, false, true},
      {"empty startup id", {{"DESKTOP_STARTUP_ID", ""}}, false, false, true},
      {"started from a desktop menu", {{"DESKTOP_STARTUP_ID", "launcher-1-host_TIME42"}}, false, false, false},
      {"started with an activation token", {{"XDG_ACTIVATION_TOKEN", "token"}}, false, false, false},
      {"theme named in the environment", {{"QT_QPA_PLATFORMTHEME", "gtk3"}}, false, false, false},
      {"more plugin folders", {{"QT_PLUGIN_PATH", "/opt/plugins"}}, false, false, false},
      {"theme named on the command line", {}, true, false, false},
      {"theme plugin installed", {}, false, true, false},
  };
  for (const BesideCase& c : cases) {
    // Stands in for getenv: null for a name the case does not list, otherwise a pointer into the
    // case's own map, valid as long as that case is.
    const auto variable = [&c](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(FontConfigurationBesideApplication(variable, c.themeAskedFor, c.themePluginInstalled), c.beside)
        << c.name;
  }
}

// Records which jobs ran, in their order.
class Journal {
 public:
  // The returned job keeps a pointer to this journal, so the journal must outlive the StartupWork
  // that runs it. The tests declare the journal first, which destroys it last. The lock is there
  // because jobs may run on different threads at once.
  std::function<void()> Job(std::string name) {
    return [this, name] {
      const std::lock_guard lock(m_mutex);
      m_entries.push_back(name);
    };
  }
  // Hands out a copy taken under the lock, so a test may look while jobs are still adding entries.
  std::vector<std::string> Entries() {
    const std::lock_guard lock(m_mutex);
    return m_entries;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_entries;
};

// Fills all five jobs, which is why a complete run is checked as five entries.
StartupJobs Jobs(Journal& journal) {
  StartupJobs jobs;
  jobs.fontConfiguration = journal.Job("configuration");
  jobs.fontDatabase = journal.Job("database");
  jobs.pictures = journal.Job("pictures");
  jobs.imagesAndPainting = journal.Job("images");
  jobs.sessionBus = journal.Job("bus");
  return jobs;
}

// Maps each job to where it stands in the journal: "pictures", "configuration", "database" gives
// configuration 1 and database 2. A job that ran twice keeps its last place only, so the callers
// that expect a full run check the number of entries as well.
std::map<std::string, int> Positions(const std::vector<std::string>& entries) {
  std::map<std::string, int> positions;
  for (std::size_t i = 0; i < entries.size(); ++i) positions[entries[i]] = int(i);
  return positions;
}

TEST(StartupWorkTest, FontsFirstReadTheConfigurationAtOnceAndTheDatabaseOnlyWithTheApplication) {
  {
    Journal journal;
    // The second argument true puts the fonts first: the configuration may be read before
    // ApplicationReady is called.
    StartupWork work(Jobs(journal), true);
    work.Finish();
    const auto positions = Positions(journal.Entries());
    EXPECT_EQ(positions.count("configuration"), 1u);
    EXPECT_EQ(positions.count("pictures"), 1u);
    EXPECT_EQ(positions.count("database"), 0u) << "no application object";
    // The sum is zero only if neither job ran, as a count in a map is never negative.
    EXPECT_EQ(positions.count("images") + positions.count("bus"), 0u);
  }
  {
    Journal journal;
    StartupWork work(Jobs(journal), true);
    work.ApplicationReady();
    work.Finish();
    const auto positions = Positions(journal.Entries());
    ASSERT_EQ(journal.Entries().size(), 5u);
    EXPECT_LT(positions.at("configuration"), positions.at("database"));
  }
}

TEST(StartupWorkTest, FontsAfterTheApplicationReadNothingBeforeIt) {
  {
    Journal journal;
    StartupWork work(Jobs(journal), false);
    work.Finish();
    // The whole list is compared, so a font job that ran too early would fail here as surely as a
    // missing picture job.
    EXPECT_EQ(journal.Entries(), std::vector<std::string>{"pictures"});
  }
  {
    Journal journal;
    StartupWork work(Jobs(journal), false);
    work.ApplicationReady();
    // This promises the configuration only. The other jobs may still be running when it returns,
    // so the full count and the order wait for Finish.
    work.BeforeFirstText();
    const auto early = Positions(journal.Entries());
    EXPECT_EQ(early.count("configuration"), 1u) << "the first text waits for it";
    work.Finish();
    const auto positions = Positions(journal.Entries());
    ASSERT_EQ(journal.Entries().size(), 5u);
    EXPECT_LT(positions.at("configuration"), positions.at("database"));
  }
}

TEST(StartupWorkTest, TheFirstTextWaitsUntilTheConfigurationIsInPlace) {
  for (const bool fontsFirst : {true, false}) {
    std::promise<void> gate;
    // A shared future can be copied, which the job below needs: std::function takes only callables
    // that can be copied.
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> configured{false};
    StartupJobs jobs;
    jobs.fontConfiguration = [opened, &configured] {
      opened.wait();
      configured = true;
    };
    StartupWork work(std::move(jobs), fontsFirst);
    // Must return while the configuration job is still held at the gate, since this same thread
    // opens the gate further down.
    work.ApplicationReady();
    std::promise<void> entered;
    bool seen = false;
    std::thread text([&] {
      // Signals just before the wait begins, so the gate opens only once this thread is running. A
      // BeforeFirstText that did not wait could then return with the configuration still unread.
      // The plain bool is enough for the result, because it is read after the join.
      entered.set_value();
      work.BeforeFirstText();
      seen = configured.load();
    });
    entered.get_future().wait();
    gate.set_value();
    text.join();
    EXPECT_TRUE(seen) << (fontsFirst ? "fonts first" : "fonts after the application");
    work.Finish();
  }
}

TEST(StartupWorkTest, WithoutAFontJobTheFirstTextDoesNotWait) {
  Journal journal;
  StartupJobs jobs = Jobs(journal);
  // An empty job must be passed over, not waited for, or BeforeFirstText would block for good. The
  // pictures do not depend on it and still run.
  jobs.fontConfiguration = nullptr;
  StartupWork work(std::move(jobs), true);
  work.ApplicationReady();
  work.BeforeFirstText();
  work.Finish();
  const auto positions = Positions(journal.Entries());
  EXPECT_EQ(positions.count("database"), 0u) << "the database needs the configuration read first";
  EXPECT_EQ(positions.count("pictures"), 1u);
}

}  // namespace
}  // namespace shelfy
