// Jobs run in processes of their own: what each writes back, how each ended,
// and the signals that stop the waiting.

#include "study/jobpool.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

#include <sys/wait.h>

using namespace soliton;

namespace {

// A variable of this process that a job changes: no other job may see it.
int Touched = 0;

std::map<std::int64_t, JobOutcome> RunAll(JobPool& pool)
{
    std::map<std::int64_t, JobOutcome> outcomes;
    while (pool.Running() > 0)
        for (JobOutcome& outcome : pool.Wait())
            outcomes[outcome.Set] = std::move(outcome);
    return outcomes;
}

TEST(JobPool, GivesEveryJobItsOwnTextStatusAndState)
{
    JobPool pool;
    const std::string big(200000, 'x'); // more than a pipe holds at once
    for (std::int64_t set = 1; set <= 4; ++set)
        pool.Start(set, [set, &big] {
            ++Touched;
            return JobReport{std::to_string(set) + ":" + std::to_string(Touched) + (set == 4 ? big : ""),
                             static_cast<int>(set % 2)};
        });
    EXPECT_EQ(pool.Running(), 4u);
    const std::map<std::int64_t, JobOutcome> outcomes = RunAll(pool);
    ASSERT_EQ(outcomes.size(), 4u);
    for (const auto& [set, outcome] : outcomes) {
        EXPECT_EQ(outcome.Text, std::to_string(set) + ":1" + (set == 4 ? big : ""));
        ASSERT_TRUE(WIFEXITED(outcome.WaitStatus));
        EXPECT_EQ(WEXITSTATUS(outcome.WaitStatus), set % 2);
    }
    EXPECT_EQ(Touched, 0);
    EXPECT_EQ(pool.Interrupted(), 0);
}

TEST(JobPool, TellsAThrowingJobFromACrashedOne)
{
    JobPool pool;
    pool.Start(1, []() -> JobReport { throw std::runtime_error("no chain today"); });
    pool.Start(2, []() -> JobReport { std::abort(); });
    const std::map<std::int64_t, JobOutcome> outcomes = RunAll(pool);
    ASSERT_EQ(outcomes.size(), 2u);
    ASSERT_TRUE(WIFEXITED(outcomes.at(1).WaitStatus));
    EXPECT_EQ(WEXITSTATUS(outcomes.at(1).WaitStatus), JobPool::ExceptionStatus);
    EXPECT_EQ(outcomes.at(1).Text, "no chain today");
    ASSERT_TRUE(WIFSIGNALED(outcomes.at(2).WaitStatus));
    EXPECT_EQ(WTERMSIG(outcomes.at(2).WaitStatus), SIGABRT);
}

TEST(JobPool, StopsWaitingAtSigtermAndEndsItsJobs)
{
    {
        JobPool pool;
        pool.Start(1, []() -> JobReport {
            for (;;)
                pause();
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
}

} // namespace
