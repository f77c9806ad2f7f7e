#include "host/Options.h"
#include "host/wall/CellBook.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>

#include <gmock/gmock.h>

using namespace quillmark::lumen_wall;

namespace {

class CellBookTest : public ::testing::Test
{
protected:
    CellBookTest()
        : row(new QHBoxLayout(&wall))
    {
        for (const char* name : {"a", "b", "c"}) {
            row->addWidget(new QWidget);
            row->itemAt(row->count() - 1)->widget()->setObjectName(name);
        }
    }

    QWidget wall;
    QHBoxLayout* row;
    CellBook book{&wall};
};

CommandLine parse(std::vector<std::string> words)
{
    words.insert(words.begin(), "lumen-wall");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    ::testing::internal::GetCapturedStdout();
    const std::string complaint = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(line.exitCode.value_or(0) != 0, !complaint.empty());
    return line;
}

} // namespace

TEST_F(CellBookTest, FollowsTheCallsOfACell)
{
    book.note("LD_Play", {{"wndIndex", 1}, {"url", "/films/yard.mp4"}});
    for (int i = 0; i < 5; ++i)
        book.note("LD_Fast", {{"wndIndex", "b"}});
    book.note("LD_Pause", {{"wndIndex", 1}});
    book.note("LD_Play", {{"wndIndex", 9}, {"url", "nowhere"}});
    EXPECT_EQ(titleOf(book.state(1)), "yard.mp4");
    EXPECT_EQ(speedText(book.state(1).speedStep), "8×");
    EXPECT_TRUE(book.state(1).paused);
    EXPECT_EQ(book.state(0).motion, Motion::None);

    book.note("LD_Stop", {{"wndIndex", 1}});
    EXPECT_EQ(book.state(1).motion, Motion::None);
    EXPECT_EQ(book.state(1).source, "/films/yard.mp4") << "play starts it again";
    book.note("LD_ReversePlay", {{"wndIndex", 1}, {"url", "rtsp://user:word@host/live?x=1"}});
    EXPECT_EQ(book.state(1).motion, Motion::Reverse);
    EXPECT_EQ(speedText(book.state(1).speedStep), "1×");
    EXPECT_EQ(titleOf(book.state(1)), "rtsp://host/live") << "a credential is not shown";
}

TEST_F(CellBookTest, SoundIsInOneCellAndEveryCellCanBeStopped)
{
    for (int cell : {0, 2}) {
        book.note("LD_Play", {{"wndIndex", cell}, {"url", "x"}});
        book.note("LD_OpenSound", {{"wndIndex", cell}});
    }
    EXPECT_FALSE(book.state(0).sound);
    EXPECT_TRUE(book.state(2).sound);
    book.note("LD_CloseSound", {});
    EXPECT_FALSE(book.state(2).sound);
    book.note("LD_StopRealPlayAll", {});
    EXPECT_EQ(book.state(0).motion, Motion::None);
}

TEST_F(CellBookTest, ViewsOfOneStreamShareAStateUntilTheirEnd)
{
    book.note("LD_Play", {{"wndIndex", 0}, {"url", "plain"}});
    book.note("LD_SetCorrectionType", {{"type", 7}});
    EXPECT_FALSE(book.isOneStream());
    book.note("LD_SetCorrectionType", {{"type", "1"}});
    book.note("LD_Play", {{"wndIndex", 9}, {"url", "round"}}); // the window is not looked at
    book.note("LD_Pause", {{"wndIndex", 1}});
    EXPECT_EQ(book.state(0).source, "round");
    EXPECT_TRUE(book.state(2).paused);
    book.note("LD_StopRealPlayAll", {});
    EXPECT_EQ(book.state(0).source, "plain");
    EXPECT_EQ(book.state(0).motion, Motion::None);
}

TEST_F(CellBookTest, AStateMovesWithItsCellAndEndsWithIt)
{
    book.note("LD_SetWndRatioMode", {{"wndIndex", 0}, {"mode", 7}});
    book.note("LD_SetWndRatioMode", {{"wndIndex", 1}, {"mode", 3}});
    EXPECT_EQ(book.state(0).ratio, 0);
    const std::unique_ptr<QLayoutItem> item(row->takeAt(0));
    EXPECT_EQ(book.state(0).ratio, 3);
    delete row->itemAt(0)->widget();
    EXPECT_EQ(book.state(0).ratio, 0);
}

TEST(Options, SourcesDecideTheGridAndFilesBecomeAbsolute)
{
    QTemporaryDir folder;
    QFile film(folder.filePath("film.mp4"));
    ASSERT_TRUE(film.open(QIODevice::WriteOnly));
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const CommandLine line = parse({"film.mp4", "rtsp://host/a", "test:bars", "--sound", "3", "--size", "800x600"});
    QDir::setCurrent(before);
    ASSERT_FALSE(line.exitCode);
    EXPECT_EQ(line.options.grid, 2);
    EXPECT_EQ(line.options.size, QSize(800, 600));
    EXPECT_THAT(line.options.sources, ::testing::ElementsAre(QDir(folder.path()).canonicalPath() + "/film.mp4",
                                                             "rtsp://host/a", "test:bars"));
}

TEST(Options, WhatCannotBeMeantIsRefused)
{
    EXPECT_EQ(parse({"--help"}).exitCode, 0);
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--grid", "5"},
             {"--grid", "1", "test:a", "test:b"},
             {"no-such-file.mp4"},
             {"--size", "big"},
             {"--size", "10x10"},
             {"--sound", "2", "test:a"},
             {"--seconds", "0"},
             {"--protocol", "pigeon"},
             {"--what"},
         })
        EXPECT_NE(parse(words).exitCode.value_or(0), 0) << ::testing::PrintToString(words);
}
