// Jobs run on threads of their own: what each writes back, how each ended,
// and the signals that stop the waiting and the runs under way.

#include "study/jobpool.h"

#include "runner/interruption.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include <sys/wait.h>

using namespace soliton;

namespace {

std::map<std::int64_t, JobOutcome> RunAll(JobPool& pool)
{
    std::map<std::int64_t, JobOutcome> outcomes;
    while (pool.Running() > 0)
        for (JobOutcome& outcome : pool.Wait())
            outcomes[outcome.Set] = std::move(outcome);
    return outcomes;
}

TEST(JobPool, GivesEveryJobItsOwnTextAndStatus)
{
    JobPool pool;
    const std::string big(200000, 'x'); // more than a pipe holds at once
    for (std::int64_t set = 1; set <= 4; ++set)
        pool.Start(set, [set, &big] {
            return JobReport{std::to_string(set) + ":1" + (set == 4 ? big : ""), static_cast<int>(set % 2)};
        });
    EXPECT_EQ(pool.Running(), 4u);
    const std::map<std::int64_t, JobOutcome> outcomes = RunAll(pool);
    ASSERT_EQ(outcomes.size(), 4u);
    for (const auto& [set, outcome] : outcomes) {
        EXPECT_EQ(outcome.Text, std::to_string(set) + ":1" + (set == 4 ? big : ""));
        ASSERT_TRUE(WIFEXITED(outcome.WaitStatus));
        EXPECT_EQ(WEXITSTATUS(outcome.WaitStatus), set % 2);
    }
    EXPECT_EQ(pool.Interrupted(), 0);
}

TEST(JobPool, TellsAThrowingJobByItsStatus)
{
    JobPool pool;
    pool.Start(1, []() -> JobReport { throw std::runtime_error("no chain today"); });
    pool.Start(2, []() -> JobReport { throw 7; });
    const std::map<std::int64_t, JobOutcome> outcomes = RunAll(pool);
    ASSERT_EQ(outcomes.size(), 2u);
    for (const std::int64_t set : {1, 2}) {
        ASSERT_TRUE(WIFEXITED(outcomes.at(set).WaitStatus));
        EXPECT_EQ(WEXITSTATUS(outcomes.at(set).WaitStatus), JobPool::ExceptionStatus);
    }
    EXPECT_EQ(outcomes.at(1).Text, "no chain today");
    EXPECT_EQ(outcomes.at(2).Text, "The run failed with an unknown exception");
}

TEST(JobPool, StopsWaitingAtSigtermAndEndsItsJobs)
{
    {
        JobPool pool;
        // A run that goes on until it is told to stop, as a run checks
        // between its samples.
        pool.Start(1, []() -> JobReport {
            for (;;) {
                StopIfInterrupted(0);
                std::this_thread::yield();
            }
        });
        std::raise(SIGTERM); // held until the pool waits
        EXPECT_TRUE(pool.Wait().empty());
        EXPECT_EQ(pool.Interrupted(), SIGTERM);
        EXPECT_EQ(pool.Running(), 1u);
        pool.EndAll();
        EXPECT_EQ(pool.Running(), 0u);
    }
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "the pool gives SIGTERM back its handling";
    EXPECT_NO_THROW(StopIfInterrupted(0)) << "runs after the pool are not stopped";
}

} // namespace
