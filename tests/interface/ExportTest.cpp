#include "include/lumen_deck/lumen_deck.h"
#include "tests/support/Functions.h"
#include "tests/support/Wall.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QStringList>

#include <set>
#include <string>

namespace {

const std::set<std::string> allNames = {
#define LUMEN_DECK_WD(name, route) #name,
#define LUMEN_DECK_W(name, route) #name,
#define LUMEN_DECK_D(name, route) #name,
#define LUMEN_DECK_N(name, route) #name,
#define LUMEN_DECK_OWN(name, route) #name,
#include "include/lumen_deck/functions.def"
};

TEST(Export, LibraryShowsTheListedFunctionsAndNoOther)
{
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", LUMEN_DECK_LIBRARY});
    ASSERT_TRUE(nm.waitForFinished());
    std::set<std::string> exported;
    for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.at(1) != "A") // the version's own name
            exported.insert(words.at(2).section('@', 0, 0).toStdString());
    }
    EXPECT_EQ(exported, allNames);
    EXPECT_EQ(exported.size(), 104u);
}

TEST(Export, NoMainWindowIsAnsweredWithAnError)
{
    const QJsonDocument request = wall::json("{}");
    for (const auto& [name, function] : functions::of<functions::WithBoth>())
        EXPECT_EQ(wall::take(function(nullptr, &request)).code(), 502) << name;
    for (const auto& [name, function] : functions::of<functions::WithWidget>())
        EXPECT_EQ(wall::take(function(nullptr)).code(), 502) << name;
    LD_Release(nullptr);
    LD_HideWindow(nullptr, 0);
    LD_ShowWindow(nullptr, 0);
    EXPECT_FALSE(LD_IsWindowHidden(nullptr, 0));
    EXPECT_FALSE(LD_IsWindowPlaying(nullptr, 0));
    EXPECT_EQ(LD_WindowCount(nullptr), 0);
    EXPECT_EQ(LD_WndResolutionChange(nullptr), -1);
}

QString& logged()
{
    static QString text;
    return text;
}

TEST(Export, CredentialsStayOutOfTheLog)
{
    QWidget main;
    wall::take(LD_Initialize(&main));
    QLoggingCategory::setFilterRules("default.debug=true");
    const auto previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { logged() += line; });
    const QJsonDocument request = wall::json(
        R"({"wndIndex":9,"auth":"admin:\"hush","url":"rtsp://admin:hush@camera/1","params":{"auth":"hush"}})");
    wall::take(LD_Play(&main, &request));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules("default.debug=false");
    EXPECT_TRUE(logged().contains("rtsp://***@camera/1")) << logged().toStdString();
    EXPECT_FALSE(logged().contains("hush")) << logged().toStdString();
}

} // namespace
