#pragma once
// The rename pane's scene over a scripted engine and the helpers the view tests
// share: finding, clicking and saving items of a shown view.
#include "Fixtures.h"
#include "RenameModel.h"
#include "ReviewModel.h"
#include "ScriptedTransport.h"
#include "ViewItems.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>
#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

QJsonObject withConcerns(QJsonObject r, const QJsonArray& concerns)
{
    r.insert("concerns", concerns);
    return r;
}

QJsonObject concern(const QString& severity, const QString& message)
{
    return {{"code", message.left(6)}, {"severity", severity}, {"message", message}};
}

// Three files: one flagged with a doubtful date, one flagged and undated, one fine.
QJsonArray proposal()
{
    QJsonObject flagged = withConcerns(
        row("scan 0012.pdf", true),
        {concern("uncertain", "Two dates are equally likely."), concern("wrong", "The year looks off.")});
    flagged.insert("date_source", "text on page 1");
    flagged.insert("confidence", "low");
    flagged.insert("review_reasons", QJsonArray{"low_confidence"});
    QJsonObject undated = row("IMG_2231.jpg", true, "");
    undated.insert("new_name", "UNDATED IMG_2231.jpg");
    undated.insert("date_source", "nothing found");
    QJsonObject fine = row("Lease agreement.docx");
    fine.insert("date_source", "document properties");
    fine.insert("confidence", "high");
    return QJsonArray{flagged, undated, fine};
}

QJsonObject task(const QString& name, const QString& category, const QString& description, const QStringList& chips,
                 bool favorite = false)
{
    return {{"name", name},
            {"category", category},
            {"description", description},
            {"chips", QJsonArray::fromStringList(chips)},
            {"favorite", favorite},
            {"values", QJsonObject{{"file_template", "{date} {name}"}}}};
}

// A rename model over a scripted engine whose `status` reply the test sets.
struct Scene {
    ScriptedEngine s;
    std::function<QString()> status = [] { return replyLine({{"phase", "ready"}, {"items", proposal()}}); };
    RenameModel model{s.engine, nullptr};
    ReviewModel review{s.engine, nullptr};

    Scene()
    {
        s.transport->fallback = [this](const ScriptedTransport::Request& r) {
            if (r.method == QLatin1String("status"))
                return status();
            if (r.method == QLatin1String("presets"))
                return replyLine(
                    {{"presets", QJsonArray{task("Legal", "Legal", "Deeds and contracts by their signing date.",
                                                 {"Reads signatures", "Finds the execution date"}, true),
                                            task("Auto", "General", "Picks a task per file.", {}),
                                            task("Photos", "AI", "",
                                                 {"Reads EXIF", "Finds faces", "Groups events", "Adds places",
                                                  "Fixes clocks", "Keeps RAW"})}},
                     {"active", "Legal"},
                     {"recent_tasks", QJsonArray{QJsonObject{{"name", "Photos"}}}}});
            if (r.method == QLatin1String("task_copy"))
                return replyLine(
                    {{"groups", QJsonArray{QJsonObject{
                                    {"key", "review_screen"},
                                    {"heading", "Review these files"},
                                    {"rows", QJsonArray{QJsonObject{
                                                 {"key", "review_low_confidence_enabled"},
                                                 {"label", "Low confidence"},
                                                 {"description", "The date was read with little certainty."}}}}}}}});
            return replyLine({});
        };
        model.setPollInterval(1ms);
        review.setRename(&model);
    }

    // Lets the polls end with a final phase before the models go.
    ~Scene()
    {
        status = [this] { return replyLine({{"phase", model.isRunning() ? "finished" : "ready"}}); };
        QTest::qWaitFor([&] { return model.phaseName() != "scanning" && model.phaseName() != "running"; }, 3000);
    }

    void load(const QStringList& paths = {"/home/me/Documents/Inbox"})
    {
        model.requestRefreshPresets();
        QVERIFY(QTest::qWaitFor([&] { return model.hasChosen(); }, 3000));
        model.add(paths);
    }
};

// A view over one file of the module, sized and shown.
std::unique_ptr<QQuickView> show(const QString& file, const QVariantMap& properties, QSize size)
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    QVariantMap given = properties;
    // The pane's own catalogues would ask the process's engine; tests hand theirs.
    if (file == QLatin1String("RenameFiles.qml") && !given.contains("catalogs"))
        given.insert("catalogs", QVariantList{});
    view->setInitialProperties(given);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Datewright/Rename/") + file));
    if (view->status() != QQuickView::Ready) {
        for (const QQmlError& e : view->errors())
            qWarning("%s", qPrintable(e.toString()));
        return nullptr;
    }
    view->resize(size);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

// `n` files "scan 0000.pdf", "scan 0001.pdf"…, every seventh flagged.
QJsonArray scans(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(row(QStringLiteral("scan %1.pdf").arg(i, 4, 10, QLatin1Char('0')), i % 7 == 0));
    return out;
}

// Loads the scene and waits for its proposal; false when it never became ready.
bool loadReady(Scene& scene)
{
    scene.load();
    return QTest::qWaitFor([&] { return scene.model.phaseName() == "ready"; }, 3000);
}

// The pane over the scene's ready proposal; null when it did not show.
std::unique_ptr<QQuickView> showPane(Scene& scene, QSize size)
{
    if (!loadReady(scene))
        return nullptr;
    return show("RenameFiles.qml",
                {{"model", QVariant::fromValue(&scene.model)}, {"review", QVariant::fromValue(&scene.review)}}, size);
}

// The review screen over the scene's ready proposal; null when it did not show.
std::unique_ptr<QQuickView> showReview(Scene& scene, QSize size)
{
    if (!loadReady(scene))
        return nullptr;
    return show("Review.qml",
                {{"rename", QVariant::fromValue(&scene.model)}, {"model", QVariant::fromValue(&scene.review)}}, size);
}

// The pane at its default size over a ready proposal of `rows`; null when it did not show.
std::unique_ptr<QQuickView> showProposal(Scene& scene, const QJsonArray& rows)
{
    scene.status = [rows] { return replyLine({{"phase", "ready"}, {"items", rows}}); };
    return showPane(scene, {902, 760});
}

void save(QQuickWindow& view, const QString& name)
{
    QTest::qWait(150); // file icons load off the main thread; fades settle
    saveShot(view, QStringLiteral(VIEWS_OUT), name);
}

} // namespace
