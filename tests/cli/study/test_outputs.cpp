// A study's output: rows in set order whatever order the runs finish in, and
// outputs read back, refused when damaged, and merged.

#include "files/csvwriter.h"
#include "study/merge.h"
#include "study/orderedrows.h"
#include "study/summary.h"
#include "study/summaryfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

using namespace soliton;

namespace {

// A temporary file that reads back everything written to it.
class Sink {
public:
    // The file from tmpfile is deleted when closed. It may be null, which is why the destructor
    // checks.
    Sink() : file(std::tmpfile()) {}
    ~Sink()
    {
        if (file)
            std::fclose(file);
    }
    std::FILE* File() const { return file; }
    std::string Text() const
    {
        // Text measures the size by the position, which is at the end because writes append. It
        // reads from the start and then seeks back to the end, so that writers sharing this FILE*
        // keep appending.
        std::fflush(file);
        std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
        std::rewind(file);
        // Trims to what fread actually returned.
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fseek(file, 0, SEEK_END);
        return text;
    }

private:
    std::FILE* file;
};

TEST(OrderedRows, WritesEachRowOnceEveryEarlierSetHasOne)
{
    Sink sink;
    // The set list gives the order of writing. A row is held until every earlier set in the list
    // has been written.
    OrderedRows rows(sink.File(), {2, 4, 6, 8});
    rows.Add(4, "4,b");
    EXPECT_EQ(sink.Text(), "");
    // Set 2 releases itself and the held 4. Set 8 then waits for 6.
    rows.Add(2, "2,a");
    EXPECT_EQ(sink.Text(), "2,a\n4,b\n");
    rows.Add(8, "8,d");
    EXPECT_EQ(sink.Text(), "2,a\n4,b\n");
    rows.Add(6, "6,c");
    EXPECT_EQ(sink.Text(), "2,a\n4,b\n6,c\n8,d\n");
}

TEST(OrderedRows, WritesTheHeldRowsInOrderWhenStopped)
{
    Sink sink;
    OrderedRows rows(sink.File(), {1, 2, 3, 4, 5});
    rows.Add(5, "5");
    rows.Add(3, "3");
    rows.Add(1, "1");
    EXPECT_EQ(sink.Text(), "1\n");
    // WriteHeld writes what is left in set order, skipping the sets that never came.
    rows.WriteHeld();
    EXPECT_EQ(sink.Text(), "1\n3\n5\n");
}

TEST(CsvFields, SplitAtCommasOutsideQuotes)
{
    EXPECT_EQ(CsvFields("1,,x"), (std::vector<std::string>{"1", "", "x"}));
    // Inside quotes a doubled quote is one quote, and CsvText quotes a field so that it splits
    // back unchanged. An unclosed quote, or text after a closing quote, throws.
    EXPECT_EQ(CsvFields("1,\"a, \"\"b\"\"\",2"), (std::vector<std::string>{"1", "a, \"b\"", "2"}));
    EXPECT_EQ(CsvFields(CsvText("Overflow, in \"tick\" 3")), (std::vector<std::string>{"Overflow, in \"tick\" 3"}));
    EXPECT_THROW(CsvFields("1,\"open"), std::invalid_argument);
    EXPECT_THROW(CsvFields("1,\"a\"b"), std::invalid_argument);
}

class StudyFiles : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        // Each file name is fixed, so a rerun overwrites the previous run's file.
        const std::string path = testing::TempDir() + "study_outputs_" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(StudyFiles, ReadBackTheirRowsAndSets)
{
    // Rows keep the file's order, not set order, and Line is the raw line without its newline.
    const SummaryFile file = ReadSummaryFile(Write("good.csv", "set,a,b\n3,x,\"y,z\"\n1,u,v\n"));
    EXPECT_EQ(file.Header, "set,a,b");
    ASSERT_EQ(file.Rows.size(), 2u);
    EXPECT_EQ(file.Rows[0].Set, 3);
    EXPECT_EQ(file.Rows[0].Line, "3,x,\"y,z\"");
    EXPECT_EQ(file.Rows[1].Set, 1);
}

struct DamageCase {
    const char* Name;
    std::string Text;
    std::string Said; // in the message, after the file's name
};

class DamagedFile : public StudyFiles, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFile, IsRefusedNamingTheFileAndTheFault)
{
    const DamageCase& c = GetParam();
    const std::string path = Write(std::string(c.Name) + ".csv", c.Text);
    try {
        ReadSummaryFile(path);
        FAIL() << "read without complaint";
    } catch (const SummaryFileError& e) {
        const std::string message = e.what();
        EXPECT_TRUE(message.starts_with(path + ": ")) << message;
        EXPECT_NE(message.find(c.Said), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedFile,
    testing::Values(DamageCase{"Empty", "", "empty"},
                    DamageCase{"CutOffRow", "set,a\n1,x\n2,", "cut off"},
                    DamageCase{"NotAStudy", "run,tick\n1,0\n", "line 1: the header does not start with the column set"},
                    DamageCase{"ShortRow", "set,a,b\n1,x,y\n2,x\n", "line 3: 2 fields under a header of 3"},
                    DamageCase{"WordForSet", "set,a\nfirst,x\n", "line 2: the set 'first'"},
                    DamageCase{"SetZero", "set,a\n0,x\n", "line 2: the set '0'"},
                    DamageCase{"SetBeyondAMillion", "set,a\n1000001,x\n", "the set '1000001'"},
                    DamageCase{"OpenQuote", "set,a\n1,\"x\n", "line 2: a quoted field is not closed"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.Name; });

TEST_F(StudyFiles, ThatAreMissingAreRefusedByName)
{
    const std::string path = testing::TempDir() + "study_outputs_none.csv";
    // Removed first so the file is surely missing.
    std::remove(path.c_str());
    EXPECT_THROW(ReadSummaryFile(path), SummaryFileError);
}

TEST_F(StudyFiles, MergeInSetOrderUnderOneHeader)
{
    // Set 1 appears in two files with identical rows and is written once. The output is sorted by
    // set under the shared header.
    const std::vector<std::string> paths = {Write("m1.csv", "set,a\n4,d\n1,a\n"),
                                            Write("m2.csv", "set,a\n3,c\n1,a\n"), Write("m3.csv", "set,a\n2,b\n")};
    Sink sink;
    MergeSummaries(paths, sink.File());
    EXPECT_EQ(sink.Text(), "set,a\n1,a\n2,b\n3,c\n4,d\n");
}

TEST_F(StudyFiles, ThatDisagreeAreNotMerged)
{
    const std::string first = Write("d1.csv", "set,a\n1,a\n2,b\n");
    // One case is a set whose rows differ between files, the other a header that differs. The
    // second message names the first file.
    for (const auto& [name, text, said] :
         {std::tuple<std::string, std::string, std::string>{"d2.csv", "set,a\n2,B\n", "Set 2 has different rows"},
          std::tuple<std::string, std::string, std::string>{"d3.csv", "set,b\n3,c\n",
                                                            "its columns differ from those of " + first}}) {
        const std::vector<std::string> paths = {first, Write(name, text)};
        Sink sink;
        try {
            MergeSummaries(paths, sink.File());
            ADD_FAILURE() << name << " merged";
        } catch (const SummaryFileError& e) {
            EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
        }
        // The merge checks all files before writing, so a refusal leaves the sink empty.
        EXPECT_EQ(sink.Text(), "") << "nothing is written";
    }
}

} // namespace
