// The proposal list at scale, in the rename pane as the application shows it:
//   - the time from the engine's reply to its rows on screen, and the longest
//     time the main thread was busy while the reply landed;
//   - the longest gap between frames while the scroll bar is dragged end to end
//     and back, and while the list is paged with the keyboard;
//   - whether Page Down moves the list and Ctrl+End reaches the last row.
// The reply is one recorded from the real engine (see `record`), replayed by a
// child process through the application's own transport.
//
//   datewright_proposal_list_bench record FOLDER REPLY   plan FOLDER with the engine, keep its reply
//   datewright_proposal_list_bench REPLY                 measure
// Run under Xvfb: bench/proposal_list/run.sh. BENCH_GAPS=1 also lists each
// gap over 50 ms with its time into the stretch.
#include "Engine.h"
#include "RenameModel.h"
#include "ReviewModel.h"
#include "SubprocessTransport.h"
#include "ViewItems.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtPlugin>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

// Shows the rename pane in a real window, feeds it a recorded engine reply through the
// application's own models, and prints how well it keeps up. In record mode the real engine plans
// a folder and its last status reply is saved; otherwise such a file is replayed and measured.
// Measuring runs in a fixed order in one window: the reply lands, the scroll bar is dragged twice,
// then keys page the list. One clock stamps the status request, the frame swaps and the main
// thread's stalls, so the stages can be cut from the same record. Missed targets are printed but
// leave the exit code at 0.
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_RenamePlugin)

namespace {

// Times in this program are nanoseconds on this clock. main() starts it before anything else, and
// now() has no meaning until then. The thread that renders reads it too.
QElapsedTimer sinceStart;
qint64 now()
{
    return sinceStart.nsecsElapsed();
}
double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Runs the event loop until `done` holds or `timeoutMs` passes; true when it holds.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    // A condition that already holds returns at once, without running the event loop.
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    // The condition is polled about every millisecond on the calling thread, so it may look at
    // items and models freely, but it should be cheap.
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    // The loop ends on success and on timeout alike, so the condition is asked again to tell them
    // apart.
    return done();
}

// Runs the event loop for `msecs`.
void spin(int msecs)
{
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Frame swaps, noted on whichever thread renders.
struct Frames {
    // Guards the list, because the main thread reads it while frames are still being added.
    std::mutex lock;
    std::vector<qint64> at;
    void note()
    {
        std::lock_guard guard(lock);
        // The time is taken while the lock is held, so the entries stay in time order;
        // firstAfter() relies on that to return the earliest match.
        at.push_back(now());
    }
    // Both ends are included. The result is a copy, so callers work on it without holding the
    // lock.
    std::vector<qint64> within(qint64 from, qint64 to)
    {
        std::lock_guard guard(lock);
        std::vector<qint64> out;
        for (qint64 t : at)
            if (t >= from && t <= to)
                out.push_back(t);
        return out;
    }
    std::optional<qint64> firstAfter(qint64 from)
    {
        std::lock_guard guard(lock);
        for (qint64 t : at)
            if (t > from)
                return t;
        return std::nullopt;
    }
};

// Frames at 0, 16 and 80 ms have gaps of 16 and 64 ms, so the answer is 64 ms. Fewer than two
// frames give 0.
qint64 longestGap(const std::vector<qint64>& frames)
{
    qint64 worst = 0;
    for (size_t i = 1; i < frames.size(); ++i)
        worst = std::max(worst, frames[i] - frames[i - 1]);
    return worst;
}

// The longest wait of a 2 ms timer on the main thread: how long the event loop was kept busy.
struct Stalls {
    QTimer timer;
    // Zero means that no tick has come yet, so the first tick only sets the starting point.
    qint64 last = 0;
    qint64 worst = 0;
    Stalls()
    {
        timer.setInterval(2);
        // Qt may shift the ticks of coarser timers, which would show up as waits the main thread
        // did not cause.
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const qint64 t = now();
            // If the main thread is busy for 200 ms, the next tick comes that much later and the
            // difference is about 200 ms. An idle thread reads about 2 ms, the timer's own
            // interval, so the result never means exactly zero work.
            if (last)
                worst = std::max(worst, t - last);
            last = t;
        });
        timer.start();
    }
    void reset()
    {
        // Starts from the present moment, not zero, so work that begins right after the reset is
        // counted in full.
        last = now();
        worst = 0;
    }
};

// The application's transport, noting when the `status` request goes out (the
// replaying child answers it at once, so its reply begins then).
class TimedTransport : public Transport {
public:
    TimedTransport(QString program, QStringList arguments) : inner_(std::move(program), std::move(arguments)) {}
    std::function<void()> onStatus;
    QCoro::Task<QString> send(QString line) override
    {
        // The match is on the raw text, so it needs compact JSON with no space after the colon.
        // The callback runs before the line is passed on, and again for each further status
        // request.
        if (line.contains(QLatin1String("\"method\":\"status\"")) && onStatus)
            onStatus();
        co_return co_await inner_.send(std::move(line));
    }

private:
    SubprocessTransport inner_;
};

// Looks only at the list's direct children and goes by class name, since QML types carry generated
// names that merely contain the type's own. Returns null when there is none, and measure() then
// leaves out the drags.
QQuickItem* scrollBarOf(QQuickItem* list)
{
    for (QQuickItem* item : list->childItems())
        if (QByteArray(item->metaObject()->className()).contains("ScrollBar"))
            return item;
    return nullptr;
}

// The row showing `original`, when one is on screen inside the list.
bool rowInView(QQuickItem* root, QQuickItem* list, const QString& original)
{
    const QList<QQuickItem*> rows = findAll(root, QStringLiteral("renameRow"));
    // Both boxes are in scene coordinates, as rows and list have different parents.
    const QRectF box(list->mapToScene({0, 0}), list->size());
    for (QQuickItem* r : rows) {
        if (r->property("item").value<PlanItem>().original != original)
            continue;
        const QRectF rowBox(r->mapToScene({0, 0}), r->size());
        // The row must lie wholly inside: with a list from 0 to 600, a row from 580 to 620 does
        // not count.
        if (box.contains(rowBox))
            return true;
    }
    return false;
}

// Sends `count` steps, one every 16 ms, as a user's input arrives.
void paced(int count, const std::function<void(int)>& step)
{
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(16);
    tick.setTimerType(Qt::PreciseTimer);
    int i = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // The loop ends one tick after the last step, which gives that step time to be drawn: 240
        // steps take about 241 x 16 ms, or 3.9 s. The number of steps is fixed, so a busy main
        // thread makes the stretch longer and drops no input.
        if (i >= count) {
            loop.quit();
            return;
        }
        step(i++);
    });
    tick.start();
    loop.exec();
}

// The frame gaps of a stretch: the longest, the 99th and 50th percentiles, and how many exceed 50 ms.
QString gapSummary(const std::vector<qint64>& frames)
{
    std::vector<qint64> gaps;
    for (size_t i = 1; i < frames.size(); ++i)
        gaps.push_back(frames[i] - frames[i - 1]);
    if (gaps.empty())
        return QStringLiteral("no frames");
    std::sort(gaps.begin(), gaps.end());
    // Picks from the sorted gaps by position: with 240 gaps, 0.5 takes index 120 and 0.99 takes
    // index 237. The bound keeps the index inside the list.
    auto at = [&gaps](double q) { return ms(gaps[std::min(gaps.size() - 1, size_t(q * double(gaps.size())))]); };
    const auto over = std::count_if(gaps.begin(), gaps.end(), [](qint64 g) { return g > 50'000'000; });
    // Goes back to the frames, because sorting the gaps lost their order and with it the time at
    // which each happened.
    if (qEnvironmentVariableIsSet("BENCH_GAPS"))
        for (size_t i = 1; i < frames.size(); ++i)
            if (frames[i] - frames[i - 1] > 50'000'000)
                std::printf("      gap %.0f ms at +%.0f ms\n", ms(frames[i] - frames[i - 1]),
                            ms(frames[i - 1] - frames[0]));
    return QStringLiteral("median %1 ms, p99 %2 ms, %3 of %4 gaps over 50 ms")
        .arg(at(0.5), 0, 'f', 1)
        .arg(at(0.99), 0, 'f', 1)
        .arg(over)
        .arg(gaps.size());
}

const char* verdict(bool ok)
{
    return ok ? "meets" : "MISSES";
}

// Plans `folder` with the real engine and keeps its final `status` reply line.
QCoro::Task<int> recordWith(Transport& transport, QString folder, QString replyFile)
{
    int id = 0;
    // Builds one request on a single line and numbers it from the shared counter: presets is 1,
    // plan is 2 and the first status is 3.
    auto line = [&id](const QString& method, const QJsonObject& params) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), ++id},
                                                           {QStringLiteral("method"), method},
                                                           {QStringLiteral("params"), params}})
                                     .toJson(QJsonDocument::Compact));
    };
    const QJsonObject presets = Engine::decodeReply(co_await transport.send(line(QStringLiteral("presets"), {})));
    // Filled with the values of the active preset, so the plan runs with the settings the engine
    // itself names as current. It stays an empty object when no name matches.
    QJsonObject config;
    for (const QJsonValue& p : presets.value(QStringLiteral("presets")).toArray())
        if (p.toObject().value(QStringLiteral("name")) == presets.value(QStringLiteral("active")))
            config = p.toObject().value(QStringLiteral("values")).toObject();
    QElapsedTimer planning;
    planning.start();
    const QJsonObject planParams{{QStringLiteral("paths"), QJsonArray{folder}}, {QStringLiteral("config"), config}};
    Engine::decodeReply(co_await transport.send(line(QStringLiteral("plan"), planParams)));
    for (;;) {
        const QString reply = co_await transport.send(line(QStringLiteral("status"), {}));
        const QJsonObject result = Engine::decodeReply(reply);
        // Any phase other than scanning ends the wait, even one that is not a success, which is
        // why the phase is printed with the result.
        if (result.value(QStringLiteral("phase")).toString() == QLatin1String("scanning")) {
            QTimer pause;
            pause.start(250);
            // Waiting on the timer suspends only this coroutine; the event loop goes on running
            // for the transport.
            co_await pause;
            continue;
        }
        QFile out(replyFile);
        if (!out.open(QIODevice::WriteOnly))
            co_return 1;
        // Kept as received, not written anew from the parsed object, so the replay sends the same
        // text and size as the engine did.
        out.write(reply.toUtf8());
        out.write("\n");
        std::printf("engine planned %lld rows in %.1f s (phase %s); reply %.1f MB kept in %s\n",
                    qlonglong(result.value(QStringLiteral("items")).toArray().size()), planning.elapsed() / 1000.0,
                    qPrintable(result.value(QStringLiteral("phase")).toString()), reply.toUtf8().size() / 1e6,
                    qPrintable(replyFile));
        co_return 0;
    }
}

int record(const QString& folder, const QString& replyFile)
{
    // The engine is given an empty temporary settings folder through its environment, so the
    // recording does not depend on the user's own. The folder is deleted when this function
    // returns.
    QTemporaryDir settings;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DATEWRIGHT_SETTINGS_DIR"), settings.path());
    SubprocessTransport transport(QStringLiteral(DATEWRIGHT_ENGINE_BINARY), {}, env);
    std::optional<int> status;
    auto task = recordWith(transport, folder, replyFile).then([&status](int s) { status = s; });
    // This wait runs the event loop that carries the coroutine forward. It allows an hour, and a
    // timeout leaves status empty, which is returned as 1.
    waitUntil([&] { return status.has_value(); }, 3600 * 1000);
    return status.value_or(1);
}

// Returns 2 when the reply or the window cannot be set up, 1 when the rows never appear, and 0
// once the results are printed.
int measure(const QString& replyFile)
{
    QFile in(replyFile);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no reply file %s\n", qPrintable(replyFile));
        return 2;
    }
    // Parsed here only to learn what to expect: how many rows, and which one is last. A missing
    // field or broken JSON gives an empty array, which the check below catches.
    const QJsonArray recorded =
        QJsonDocument::fromJson(in.readAll()).object().value("result").toObject().value("items").toArray();
    const int rows = int(recorded.size());
    if (rows == 0) {
        std::fprintf(stderr, "the reply has no rows\n");
        return 2;
    }
    const QString lastOriginal = recorded.last().toObject().value("original").toString();
    const qint64 replyBytes = in.size();
    in.close();

    Stalls stalls;
    qint64 statusAt = 0;
    // Borrowed from the engine, which owns the transport; it is set when the engine calls the
    // factory below.
    TimedTransport* timed = nullptr;
    Engine engine([&]() -> std::unique_ptr<Transport> {
        auto t = std::make_unique<TimedTransport>(QStringLiteral(DATEWRIGHT_REPLAY_ENGINE), QStringList{replyFile});
        timed = t.get();
        return t;
    });
    engine.startBundled();
    // The factory must have run by now, or timed would still be null. Each status request moves
    // the start time and clears the stalls, so the landing is measured from the last one sent.
    timed->onStatus = [&] {
        statusAt = now();
        stalls.reset();
    };
    RenameModel model(engine, nullptr);
    // Polls almost without pause, so that waiting between polls adds next to nothing to the
    // landing time.
    model.setPollInterval(std::chrono::milliseconds(1));
    ReviewModel review(engine, nullptr);
    review.setRename(&model);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // Has to come before setSource(), which creates the root object with these values.
    view.setInitialProperties({{"model", QVariant::fromValue(&model)},
                               {"review", QVariant::fromValue(&review)},
                               {"catalogs", QVariantList{}}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Datewright/Rename/RenameFiles.qml")));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& e : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return 2;
    }
    Frames frames;
    // The direct connection stamps each swap on the thread that made it. A queued one would wait
    // for the main thread, and the times would then show its delays instead of the frames.
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view, [&frames] { frames.note(); }, Qt::DirectConnection);
    view.resize(902, 760);
    view.show();
    view.requestActivate();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 2;
    }
    QQuickItem* root = view.rootObject();
    QQuickItem* list = find(root, QStringLiteral("paneList"));
    // Lets the window's own opening work finish, so it is not counted with the landing.
    spin(300);

    // ---- the reply lands
    model.add({QStringLiteral("/bench/folder")});
    // The count changes as soon as the model has its rows, while the row items are created
    // separately, so both are required.
    auto rowsUp = [&] {
        if (list->property("count").toInt() != rows)
            return false;
        return !findAll(root, QStringLiteral("renameRow")).isEmpty();
    };
    if (!waitUntil(rowsUp)) {
        std::fprintf(stderr, "the rows never appeared (%d of %d)\n", list->property("count").toInt(), rows);
        return 1;
    }
    const qint64 rowsAt = now();
    // Having row items does not mean they are drawn. The first swap after this moment is taken as
    // the one that shows them: rows ready at 812 ms and a swap at 820 ms give 820. With no swap in
    // 5 s, the ready time is used.
    waitUntil([&] { return frames.firstAfter(rowsAt).has_value(); }, 5000);
    const qint64 shownAt = frames.firstAfter(rowsAt).value_or(rowsAt);
    // Copied now, before the pause and the drags can raise the worst value.
    const qint64 landingStall = stalls.worst;
    spin(500);

    // ---- the scroll bar, dragged to the end and back, twice: the first pass
    // also pays what is done once per window (glyphs and images first drawn)
    QQuickItem* bar = scrollBarOf(list);
    // The part of the scroll bar that the pointer drags. When it is null, the drags are skipped
    // and the report says so.
    QQuickItem* handle = bar ? bar->property("contentItem").value<QQuickItem*>() : nullptr;
    struct Drag {
        qint64 gap = -1;
        qint64 stall = 0;
        QString summary;
        int frames = 0;
        double reached = 0;
    };
    auto drag = [&]() {
        Drag d;
        const double x = bar->mapToScene({bar->width() / 2, 0}).x();
        const double top = handle->mapToScene({0, handle->height() / 2}).y();
        // The pointer holds the handle by its middle, so the travel ends half a handle above the
        // bar's end. With a bar of 700 px and a handle of 40, it runs from 20 to 680, or 2.75 px
        // for each of the 240 steps.
        const double bottom = bar->mapToScene({0, bar->height() - handle->height() / 2}).y();
        const int steps = 240;
        const qint64 from = now();
        stalls.reset();
        QTest::mouseMove(&view, QPoint(int(x), int(top)));
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(int(x), int(top)));
        // Using i + 1 makes the last step land exactly on the bottom; the way back reaches the top
        // in the same way.
        paced(steps,
              [&](int i) { QTest::mouseMove(&view, QPoint(int(x), int(top + (bottom - top) * (i + 1) / steps))); });
        // Read while the pointer is at the bottom. Position and size are both fractions of the
        // list, so they add up to 1 when the end is in view.
        d.reached = bar->property("position").toDouble() + bar->property("size").toDouble();
        paced(steps,
              [&](int i) { QTest::mouseMove(&view, QPoint(int(x), int(bottom - (bottom - top) * (i + 1) / steps))); });
        // Taken before the release, so frames drawn while the list settles are left out.
        const qint64 to = now();
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(int(x), int(top)));
        spin(100);
        const std::vector<qint64> during = frames.within(from, to);
        d.frames = int(during.size());
        d.gap = longestGap(during);
        d.summary = gapSummary(during);
        d.stall = stalls.worst;
        spin(300);
        return d;
    };
    Drag drags[2];
    if (handle)
        for (Drag& d : drags)
            d = drag();

    // ---- the keyboard
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    spin(200);
    // Key events need an active window, and without one the paging would not reach the list.
    QTest::qWaitForWindowActive(&view);
    const double startY = list->property("contentY").toDouble();
    const qint64 pagingFrom = now();
    stalls.reset();
    const int pages = 150;
    paced(pages, [&](int) { QTest::keyClick(&view, Qt::Key_PageDown); });
    const qint64 pagedDownAt = now();
    // Read before Ctrl+End, so the distance reported comes from Page Down alone.
    const double pagedY = list->property("contentY").toDouble();
    // Taken before the key is sent, so the handling of the key is part of the time until the
    // frame.
    const qint64 endAt = now();
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    waitUntil([&] { return frames.firstAfter(endAt).has_value(); }, 5000);
    const qint64 endShown = frames.firstAfter(endAt).value_or(endAt) - endAt;
    spin(200);
    const bool lastShown = rowInView(root, list, lastOriginal);
    const qint64 pagingUpFrom = now();
    paced(pages, [&](int) { QTest::keyClick(&view, Qt::Key_PageUp); });
    const qint64 pagedUpAt = now();
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    spin(200);
    // A ListView's origin can move away from 0 as its size estimates change, so the top is judged
    // against originY, with less than a pixel of leeway.
    const bool backAtTop = list->property("contentY").toDouble() - list->property("originY").toDouble() < 1;
    // Gaps while keys arrive; the pauses after Ctrl+End and Ctrl+Home draw nothing by design.
    std::vector<qint64> pagingFrames = frames.within(pagingFrom, pagedDownAt);
    const std::vector<qint64> upFrames = frames.within(pagingUpFrom, pagedUpAt);
    // Worked out for each direction before the lists are joined below; in the joined list, the
    // pause around Ctrl+End would look like one long frame gap.
    const qint64 pagingGap = std::max(longestGap(pagingFrames), longestGap(upFrames));
    const QString pagingSummary = gapSummary(pagingFrames) + QStringLiteral(" (down); ") + gapSummary(upFrames) +
                                  QStringLiteral(" (up)");
    // Joined only for the frame count and the check that anything was drawn. The upward frames
    // must not be added any earlier, as the summary above also needs the two stretches apart.
    pagingFrames.insert(pagingFrames.end(), upFrames.begin(), upFrames.end());
    // Covers the whole time since paging began, including both jumps with Ctrl.
    const qint64 pagingStall = stalls.worst;

    const double shownMs = ms(shownAt - statusAt);
    std::printf("proposal list, %d rows (reply %.1f MB), window 902x760\n", rows, replyBytes / 1e6);
    std::printf("  reply to rows on screen            %8.0f ms   target < 1500 ms   %s\n", shownMs,
                verdict(shownMs < 1500));
    std::printf("  longest main-thread stall meanwhile %7.0f ms\n", ms(landingStall));
    if (!handle)
        std::printf("  scroll bar: not found\n");
    for (int pass = 0; handle && pass < 2; ++pass) {
        const Drag& d = drags[pass];
        std::printf(
            "  scroll bar dragged down and up (%s) %6.1f ms longest frame gap over %d frames   target <= 50 ms   "
            "%s (reached %.0f%% of the list)\n",
            pass == 0 ? "first" : "again", ms(d.gap), d.frames, verdict(ms(d.gap) <= 50), d.reached * 100);
        std::printf("      %s; longest main-thread stall %.0f ms\n", qPrintable(d.summary), ms(d.stall));
    }
    // A movement of one pixel or less counts as none.
    const bool paged = pagedY - startY > 1;
    if (pagingFrames.size() >= 2)
        std::printf(
            "  paging (%d x Page Down, %d x Page Up)  %5.1f ms longest frame gap over %zu frames   target <= 50 ms   "
            "%s\n",
            pages, pages, ms(pagingGap), pagingFrames.size(), verdict(ms(pagingGap) <= 50));
    else
        std::printf("  paging: no frames drawn (the list did not move)\n");
    if (pagingFrames.size() >= 2)
        std::printf("      %s; longest main-thread stall %.0f ms; Ctrl+End drawn %.0f ms after the key\n",
                    qPrintable(pagingSummary), ms(pagingStall), ms(endShown));
    std::printf("  Page Down moved the list by %.0f px; Ctrl+End shows the last row: %s; Ctrl+Home back at the top: "
                "%s   %s\n",
                pagedY - startY, lastShown ? "yes" : "no", backAtTop ? "yes" : "no",
                verdict(paged && lastShown && backAtTop));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    sinceStart.start();
    QApplication app(argc, argv);
    // Asked for after QApplication has removed the options it handles itself, such as -platform,
    // so the sizes checked below count this program's own arguments plus its name.
    const QStringList args = QApplication::arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("record"))
        return record(args.at(2), args.at(3));
    if (args.size() == 2)
        return measure(args.at(1));
    std::fprintf(stderr, "usage: %s record FOLDER REPLY | %s REPLY\n", argv[0], argv[0]);
    return 2;
}
