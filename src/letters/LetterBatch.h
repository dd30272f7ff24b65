#pragma once
// LetterBatch: form letters without a window — what `qpbatch letters`
// does. The letter comes from LETTER.DBF (by its description) or from an
// RTF file; the records are those of an address file, every undeleted one or
// those of a saved filter (.FLT) or an xBase expression, in record order or
// in one of the sort orders of the address window ("Last Name", "Zip"...);
// the pages go to one PDF file, to one PDF file per record, or to a printer,
// through the same print run as the Print Letters window (LetterPrintRun).
//
// One PDF per record: each file is named from a field of the record (the
// full name when no field is given), made safe as a file name, and made
// unique with " (2)", " (3)"... so that two records never share a file and
// no file already in the folder is overwritten.
//
// A PDF gets the letter's own page size; a printer prints on the paper it
// is set to. The built-in "PDF file" printer is refused (it would ask for a
// file name in a dialog): a PDF is asked for by its path.
//
// Nothing is left half made: a single PDF is written whole or not at all,
// whatever stops the run; with one PDF per record, the files finished
// before a failure or a cancel stay and none is left partial.
// Requires: a QGuiApplication exists.
#include "letters/LetterPrintRun.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace letters {

struct LetterBatchRequest {
    QString addressFile;
    QString letterDescription;  // a stored letter, or
    QString rtfFile;            // an RTF file
    QString filterFile;         // a saved filter, or
    QString query;              // an xBase expression; neither: every undeleted record
    QString order;              // a sort order's name; none: record order
    int copies = 1;
    QString pdfFile;            // one PDF file, or
    QString pdfFolder;          // one PDF file per record in this folder,
    QString nameField;          //   named from this field, or
    QString printer;            // a printer

    // Called after each record's letter with the records printed so far and
    // the records of the run; false stops the run (Canceled).
    std::function<bool(int done, int total)> afterRecord;
    // Sees every page as it is recorded, before it is sent (tests).
    std::function<void(const platform::PageStream&)> pageObserver;
};

struct LetterBatchResult {
    bool ok = false;
    bool cancelled = false;  // stopped by afterRecord (not ok)
    QString message;      // what went wrong, or what was made
    int records = 0;
    int pages = 0;
    QStringList files;    // the PDF files written
};

LetterBatchResult runLetterBatch(const LetterBatchRequest& request);

// The name of a record's PDF file in `folder`: `value` with the characters
// a file name cannot hold replaced by '_' ("letter" when nothing is left),
// then " (2)", " (3)"... until it is neither in `taken` nor a file in the
// folder; the name returned is added to `taken`.
QString perRecordPdfName(const QString& folder, const QString& value, QSet<QString>& taken);

}  // namespace letters
