/*
 * Collects the helpers the layout tests share: finding and reading fixture files, running external
 * tools with a time limit, turning object lists into layout bytes and back, putting set-up objects
 * on a surface, recording what a report canvas prints, and answering object dialogs from queues.
 * The byte helpers build on one another. surfaceFrom loads bytes onto a new surface, and
 * surfaceBytes gathers a surface's objects and hands them to layoutBytes, so
 * surfaceBytes(*surfaceFrom(bytes)) is a full round trip through TKLabelObjectFiler. The PrintTo
 * overloads make googletest show QString and QByteArray values readably when an expectation fails.
 */
#pragma once
// Shared by the layout tests: the reference layout files, running the tools
// (qplayout, the Free Pascal checker tpf0dump), objects made and read back,
// scripted object dialogs, and a report canvas recording what is printed.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "layout/KGraphc.h"
#include "layout/LayoutSurface.h"
#include "layout/ObjectDialogs.h"
#include "layout/TKLabelObjectFiler.h"
#include "platform/print/PageItems.h"
#include "platform/print/ReportCanvas.h"
#include "platform/PrintTestSupport.h"

// googletest uses this overload to print a QString in quotes instead of as raw object bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A byte array is printed as space-separated hex pairs, for example the empty layout as "01 00".
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << bytes.toHex(' ').toStdString();
}

namespace layouttest {

inline QString fixture(const QString& name)
{
    // QP_FIXTURES_DIR is a string literal supplied by the build and joined at compile time, so
    // fixture("example.L") gives "<fixtures>/layout/example.L".
    return QStringLiteral(QP_FIXTURES_DIR "/layout/") + name;
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // EXPECT rather than ASSERT: a missing file records a failure and the caller still gets a
    // result, the empty array that readAll returns for an unopened file.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An ASSERT in a void helper returns only from this helper, so the write is skipped but the
    // calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

struct ProcessResult {
    // -1 remains when the process never finished or ended abnormally, so neither case can pass for
    // exit code 0.
    int exitCode = -1;
    QString out;
    QString err;
};

inline ProcessResult run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    // The process gets at most 60000 ms; a start failure or a timeout both land here and return -1
    // with empty output.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return result;
    }
    // A crash reports -1 instead of whatever exitCode would hold.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

inline QString qplayout()
{
    return QStringLiteral(QP_QPLAYOUT);
}

// The Free Pascal checker, when fpc was there to build it.
inline std::optional<QString> tpf0dump()
{
#ifdef QP_TPF0DUMP
    // QP_TPF0DUMP is defined only when the checker was built, and nullopt lets a caller skip what
    // needs it.
    return QStringLiteral(QP_TPF0DUMP);
#else
    return std::nullopt;
#endif
}

// The bytes of a layout holding `objects` (one list).
inline QByteArray layoutBytes(const std::vector<const layout::TKGraphicControl*>& objects)
{
    return layout::TKLabelObjectFiler::objectListBytes(objects);
}

// Reads `bytes` onto a fresh surface (throws StreamError when damaged).
inline std::unique_ptr<layout::LayoutSurface> surfaceFrom(const QByteArray& bytes)
{
    auto surface = std::make_unique<layout::LayoutSurface>();
    layout::TKLabelObjectFiler::loadObjectList(*surface, bytes, false);
    return surface;
}

inline QByteArray surfaceBytes(const layout::LayoutSurface& surface)
{
    std::vector<const layout::TKGraphicControl*> objects;
    // Objects are taken in surface order, so bytes read back and written again can be compared
    // with the originals byte for byte.
    for (int i = 0; i < surface.count(); ++i)
        objects.push_back(surface.object(i));
    return layoutBytes(objects);
}

// A new object of T named like a tool's, put on `surface` and set up.
template <class T>
T* addObject(layout::LayoutSurface& surface, const QString& name = QString())
{
    auto object = std::make_unique<T>();
    // Without a name, the surface's owner supplies a unique one based on "Special", matching the
    // names the samples use.
    object->setName(name.isEmpty() ? surface.owner().uniqueName(QStringLiteral("Special"), 1) : name);
    // The cast relies on add returning the object it was given; setUp runs only after the object
    // is on the surface, and the menu tests depend on that order.
    T* added = static_cast<T*>(surface.add(std::move(object)));
    added->setUp();
    return added;
}

// The drawings a printing makes, read back from the page stream.
class PrintRecorder {
public:
    // world_ is declared before canvas_, so it is constructed first and its setup can be handed to
    // the canvas.
    PrintRecorder() : canvas_(world_.setup()) {}

    // Records whatever draw paints; with no stream or no pages the result is empty, and otherwise
    // it holds the items of page 0 only.
    std::vector<platform::PageItem> print(const std::function<void(platform::ReportCanvas&)>& draw)
    {
        canvas_.beginRecording();
        draw(canvas_);
        stream_ = canvas_.endRecording();
        if (!stream_ || stream_->pageCount() == 0)
            return {};
        return platform::PageItems(*stream_, 0);
    }
    platform::ReportCanvas& canvas() { return canvas_; }
    // The stream from the last print is kept so a test can inspect more than page 0.
    const std::shared_ptr<platform::PageStream>& stream() const { return stream_; }

private:
    PrintWorld world_;
    platform::ReportCanvas canvas_;
    std::shared_ptr<platform::PageStream> stream_;
};

// Keeps the items with the given op, in their original order.
inline std::vector<platform::PageItem> itemsOf(const std::vector<platform::PageItem>& items, platform::PageOp op)
{
    std::vector<platform::PageItem> found;
    for (const platform::PageItem& item : items) {
        if (item.op == op)
            found.push_back(item);
    }
    return found;
}

// Object dialogs that answer from queues the test fills; a dialog asked
// with no answer queued is a test failure and answers Cancel.
class ScriptedDialogs : public layout::ObjectDialogs {
public:
    // An answer is consumed per dialog shown; a nullopt entry stands for Cancel, while an empty
    // queue is a failure.
    std::deque<std::optional<layout::LayoutFont>> fonts;
    std::deque<std::optional<layout::TColor>> colors;
    std::deque<std::optional<QString>> texts;
    std::deque<std::optional<layout::Effects3D>> effects;
    std::deque<std::optional<int>> fields;
    std::deque<std::optional<layout::CounterSettings>> counters;
    std::deque<std::optional<layout::SymbolChoice>> symbols;
    std::deque<std::optional<QStringList>> lines;
    std::deque<std::optional<layout::ImageChoice>> images;
    std::deque<std::optional<layout::AddressSwitches>> addresses;
    std::deque<std::optional<layout::ImbSettings>> imbSettings;

    // The field chooser's arguments are recorded before it answers, so a test can check what was
    // offered even when the answer is Cancel.
    QStringList offeredFields;  // the labels the last field chooser offered
    int preselectedField = -1;
    // Holds the symbol the selector was opened with, set on every call before the queue is read.
    std::optional<layout::SymbolChoice> shownSymbol;

    std::optional<layout::LayoutFont> chooseFont(const layout::LayoutFont&) override { return next(fonts, "font"); }
    std::optional<layout::TColor> chooseColor(layout::TColor) override { return next(colors, "colour"); }
    std::optional<QString> editLabelText(const QString&) override { return next(texts, "text"); }
    std::optional<layout::Effects3D> edit3DEffects(const layout::Effects3D&, const layout::LayoutFont&,
                                                   const QString&) override
    {
        return next(effects, "3-D effects");
    }
    std::optional<int> chooseField(const QStringList& labels, int preselected) override
    {
        offeredFields = labels;
        preselectedField = preselected;
        return next(fields, "field");
    }
    std::optional<layout::CounterSettings> editCounter(const layout::CounterSettings&) override
    {
        return next(counters, "counter");
    }
    std::optional<layout::SymbolChoice> chooseSymbol(const layout::SymbolChoice& current) override
    {
        shownSymbol = current;
        return next(symbols, "symbol");
    }
    std::optional<QStringList> editLines(const QStringList&, const layout::LayoutFont&) override
    {
        return next(lines, "lines");
    }
    std::optional<layout::ImageChoice> browseImage(const layout::ImageChoice&) override
    {
        return next(images, "picture browser");
    }
    std::optional<layout::AddressSwitches> editAddressLayout(const layout::AddressSwitches&) override
    {
        return next(addresses, "address layout");
    }
    std::optional<layout::ImbSettings> editIntelligentMail(const layout::ImbSettings&) override
    {
        return next(imbSettings, "Intelligent Mail settings");
    }

private:
    // Each call takes exactly one entry off the front of the queue. An empty queue records a
    // failure and cancels, a nullopt entry is popped and cancels, and a value is moved out and
    // then popped.
    template <class T>
    std::optional<T> next(std::deque<std::optional<T>>& queue, const char* what)
    {
        if (queue.empty()) {
            ADD_FAILURE() << "the " << what << " dialog was shown with no answer scripted";
            return std::nullopt;
        }
        const bool confirmed = queue.front().has_value();
        if (!confirmed) {
            queue.pop_front();
            return std::nullopt;
        }
        T answer = std::move(*queue.front());
        queue.pop_front();
        return answer;
    }
};

}  // namespace layouttest
