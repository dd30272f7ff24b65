// Speed of the letter editor on long letters: typing with the spell check
// underlining as one types, and the spell-check dialog moving from one
// unknown word to the next. The letters are ordinary English text at 12
// points (about 715 words a page) with one misspelt word in about 80.
//
// Targets (this machine class: 2 shared cores, RelWithDebInfo, offscreen):
//   BM_KeyPress/20     one key typed in the middle of a 20-page letter,
//                      laid out, underlined and painted               <= 16 ms
//                      (measured: 3.1 ms of processor time; 8 ms wall with
//                      the machine's load average at 8)
//   BM_KeyPress/200    the same in a 193-page letter: still typing speed <= 16 ms
//                      (measured: 6.6 ms processor, 12.5 ms wall)
//   BM_SpellNextWord/20  the spell-check dialog's step to the next unknown
//                      word (search, suggestions, selection shown)     <= 50 ms
//                      (measured: 19 ms processor, 37 ms wall; Hunspell's
//                      suggestions take most of it)
//   BM_OpenEditor/200  opening the editor on a 193-page letter, the whole
//                      text looked at for the underline once           (figure only)
//                      (measured: 1.5 s processor, 3.8 s wall)
//
// The main dictionary is the system's en_US; without it the benchmark says
// so and stops.
// Links: qp_letters (and what it needs), Qt6::Test, benchmark::benchmark.
#include "letters/LetterEditorView.h"
#include "letters/LetterSpelling.h"
#include "letters/Spellchk.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/spell/Speller.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

platform::Speller& speller()
{
    static platform::Speller instance(QStringLiteral("en_US"), scratch().filePath(QStringLiteral("quillpu.dct")));
    return instance;
}

// Words of 12-point Times New Roman on a page with one-inch margins.
constexpr int kWordsPerPage = 715;

// A letter of about `pages` pages in paragraphs of 60 words.
void makeLetter(platform::RichTextDocument& letter, int pages)
{
    static const QStringList words = QStringLiteral(
        "the meeting of our members will take place on the first Monday of next month at the town hall "
        "where we hope to see you and your family we have planned a short talk about the garden and "
        "the new library followed by coffee and a walk along the river please tell us if you can come "
        "so that we know how many chairs to set out thank you for your help over the past year")
                                         .split(QLatin1Char(' '));
    static const QStringList misspelt = {QStringLiteral("recieve"), QStringLiteral("adress"),
                                         QStringLiteral("teh"), QStringLiteral("occured")};
    letter.clear();
    letter.setPageLayout(platform::newLetterLayout());
    QTextCursor cursor(&letter.document());
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Times New Roman")});
    format.setFontPointSize(12);
    const int total = pages * kWordsPerPage;
    QString paragraph;
    for (int i = 0; i < total; ++i) {
        paragraph += (i % 80 == 79 ? misspelt.at((i / 80) % misspelt.size()) : words.at(i % words.size()));
        paragraph += QLatin1Char(' ');
        if (i % 60 == 59) {
            cursor.insertText(paragraph, format);
            cursor.insertBlock();
            paragraph.clear();
        }
    }
    cursor.insertText(paragraph, format);
    letter.relayout();
}

struct Editor {
    platform::RichTextDocument letter;
    std::unique_ptr<letters::LetterEditorView> view;
    std::unique_ptr<letters::SpellHighlighter> highlighter;

    explicit Editor(int pages)
    {
        makeLetter(letter, pages);
        view = std::make_unique<letters::LetterEditorView>(letter);
        highlighter = std::make_unique<letters::SpellHighlighter>(&letter.document(), nullptr);
        highlighter->setSpeller(&speller());
        view->resize(800, 600);
        view->show();
        (void)QTest::qWaitForWindowExposed(view.get());
        QApplication::processEvents();
    }
    ~Editor()
    {
        highlighter.reset();
        view.reset();
    }
};

void BM_KeyPress(benchmark::State& state)
{
    Editor editor(int(state.range(0)));
    QTextCursor middle(&editor.letter.document());
    middle.setPosition(editor.letter.document().characterCount() / 2);
    editor.view->setTextCursor(middle);
    QApplication::processEvents();
    int typed = 0;
    for (auto _ : state) {
        // A letter, then (every fifth key) a blank: words are made and ended.
        QTest::keyClick(editor.view->viewport(), typed % 5 == 4 ? Qt::Key_Space : Qt::Key_E);
        editor.view->viewport()->repaint();
        ++typed;
    }
    state.counters["pages"] = double(editor.letter.pageCount());
}
BENCHMARK(BM_KeyPress)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SpellNextWord(benchmark::State& state)
{
    platform::ScriptedUserInterface user;  // answers "Spell check complete"
    Editor editor(int(state.range(0)));
    auto dialog = std::make_unique<letters::TSpellCheckDialog>(*editor.view, speller());
    dialog->show();
    QApplication::processEvents();  // the first step
    for (auto _ : state) {
        dialog->GetNextWordButtonClick();
        if (!dialog->isVisible()) {  // the end of the letter: start again
            state.PauseTiming();
            dialog = std::make_unique<letters::TSpellCheckDialog>(*editor.view, speller());
            dialog->show();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SpellNextWord)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenEditor(benchmark::State& state)
{
    platform::RichTextDocument letter;
    makeLetter(letter, int(state.range(0)));
    for (auto _ : state) {
        letters::LetterEditorView view(letter);
        letters::SpellHighlighter highlighter(&letter.document(), nullptr);
        highlighter.setSpeller(&speller());
        view.show();
        QApplication::processEvents();
        state.counters["pages"] = double(letter.pageCount());
    }
}
BENCHMARK(BM_OpenEditor)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!speller().isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(speller().mainProblem()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
