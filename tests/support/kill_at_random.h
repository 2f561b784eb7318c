// Kills a writer at random moments: a child process saves over and over
// until it is killed; the test then reads what is on disk.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shelfy::test {

// save(k) makes the k-th save in the child; check(round) reads the result
// after each kill. The child reports each finished save through a pipe; with
// afterASave the kill waits for the first report, so every round catches the
// writer at work however slowly it is scheduled. The random delay spreads
// the kills over the save.
struct KillPlan {
  int rounds = 0;
  unsigned seed = 0;
  int maxDelayUs = 0;
  bool afterASave = true;
};

inline void KillWhileSaving(const KillPlan& plan, const std::function<void(int k)>& save,
                            const std::function<void(int round)>& check) {
  std::mt19937 rng(plan.seed);
  std::uniform_int_distribution<int> delay(0, plan.maxDelayUs);
  for (int round = 0; round < plan.rounds; ++round) {
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(reports[0]);
      const char done = 1;
      for (int k = 0;; ++k) {
        save(k);
        if (::write(reports[1], &done, 1) != 1) ::_exit(1);
      }
    }
    ::close(reports[1]);
    char first = 0;
    const bool saved = !plan.afterASave || ::read(reports[0], &first, 1) == 1;
    ::usleep(static_cast<useconds_t>(delay(rng)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(reports[0]);
    ASSERT_TRUE(saved) << "round " << round << ": the writer never finished a save";
    check(round);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace shelfy::test
