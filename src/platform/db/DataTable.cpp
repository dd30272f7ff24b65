/*
 * Wraps an xbase::Table engine as a Qt object that behaves like a data-aware table. It keeps a
 * list of DataField objects, a Browse, Edit or Insert state, and bof and eof flags beside the
 * engine's own, and it sends change signals to attached controls. Fields come either from the
 * file's columns at open or from stored fields declared while the table was closed. Calculated
 * fields live in memory; a handler fills them on demand, and every move or edit marks them stale.
 * Edits run through edit or append, then the setField methods, then post or cancel, and posted
 * changes reach disk through a half-second write-behind timer. disableControls and enableControls
 * batch signals, and Walk lets code read other records and then restores the cursor.
 */
#include "platform/db/DataTable.h"

#include <QFile>

#include <algorithm>

#include "platform/db/Cp1252.h"
#include "platform/system/ExceptionText.h"
#include "xbase/Error.h"

namespace platform {

namespace {

xbase::Error invalid(const QString& message, const QString& file = {})
{
    // The file path is encoded for the file system and attached only when one is known.
    return xbase::Error(xbase::ErrorKind::InvalidArgument, message.toStdString(), QFile::encodeName(file).toStdString());
}

FieldDataType dataTypeOf(const xbase::Field& field)
{
    // A memo field is recognized before its type letter is looked at.
    if (field.memo)
        return FieldDataType::Memo;
    switch (field.type) {
    case xbase::FieldType::Character: return FieldDataType::String;
    case xbase::FieldType::Numeric:
    case xbase::FieldType::Float:
    case xbase::FieldType::Integer:
    case xbase::FieldType::Double:
    case xbase::FieldType::Currency: return FieldDataType::Number;
    case xbase::FieldType::Logical: return FieldDataType::Boolean;
    case xbase::FieldType::Date: return FieldDataType::Date;
    default: return FieldDataType::Other;
    }
}

bool isLogicalMark(char c)
{
    // In fieldText, a logical field whose first byte is none of these marks reads as empty text.
    return c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == 'F' || c == 'f' || c == 'N' || c == 'n';
}

}  // namespace

DataTable::DataTable(QObject* parent) : QObject(parent)
{
    // The timer is single-shot and restarted by each writeSoon, so a burst of posts leads to one
    // flush 500 ms after the last one.
    writeBehind_.setSingleShot(true);
    writeBehind_.setInterval(500);
    connect(&writeBehind_, &QTimer::timeout, this, [this] {
        if (!engine_)
            return;
        // A failure is not told here: the next change or the close writes
        // again and reports it; the index stays marked for a rebuild until then.
        (void)failureOf([this] { engine_->flush(); });
    });
}

void DataTable::writeSoon()
{
    writeBehind_.start();
}

DataTable::~DataTable() = default;

// ---------------------------------------------------------------------------
// Opening

void DataTable::open(const QString& path, xbase::OpenMode mode)
{
    // Closing first drops the previous file's fields and any edit that was not posted.
    close();
    engine_ = xbase::Table::open(QFile::encodeName(path).toStdString(), mode);
    path_ = path;
    try {
        bindFields();
    } catch (...) {
        engine_.reset();
        path_.clear();
        dropFileFields();
        throw;
    }
    state_ = DataState::Browse;
    ++cursorMoves_;
    bool found = engine_->first();
    // bof is always set after first; eof is set too only when the view is empty, so an empty table
    // has both flags set.
    bof_ = true;
    eof_ = !found;
    invalidateCalc();
    notifyFields();
    notifyState();
    notifyDataSet();
}

void DataTable::bindFields()
{
    const std::vector<xbase::Field>& fileFields = engine_->fields();
    // If any stored field was declared before opening, only the declared fields are used, each
    // bound by name to a file column. Otherwise every non-system column becomes a field, in file
    // order.
    bool declared = std::any_of(fields_.begin(), fields_.end(),
                                [](const auto& f) { return f->declared_ && !f->calculated_; });
    if (declared) {
        for (auto& f : fields_) {
            if (f->calculated_)
                continue;
            int i = engine_->fieldIndex(f->name_.toStdString());
            if (i < 0)
                throw invalid(QStringLiteral("Field \"%1\" not found in dataset \"%2\"").arg(f->name_, path_), path_);
            const xbase::Field& ff = fileFields[static_cast<size_t>(i)];
            f->fileIndex_ = i;
            f->type_ = dataTypeOf(ff);
            f->size_ = ff.length;
            f->decimals_ = ff.decimals;
        }
        return;
    }
    for (size_t i = 0; i < fileFields.size(); ++i) {
        const xbase::Field& ff = fileFields[i];
        if (ff.isSystem())
            continue;
        auto f = std::unique_ptr<DataField>(
            new DataField(*this, QString::fromLatin1(ff.name), dataTypeOf(ff), ff.length, false));
        f->fileIndex_ = static_cast<int>(i);
        f->decimals_ = ff.decimals;
        fields_.push_back(std::move(f));
    }
}

void DataTable::dropFileFields()
{
    // Declared fields are kept but unbound, so the same declarations bind again at the next open.
    std::erase_if(fields_, [](const auto& f) { return !f->declared_; });
    for (auto& f : fields_)
        f->fileIndex_ = -1;
}

void DataTable::close()
{
    if (!engine_)
        return;
    if (isEditing())
        engine_->cancel();  // closing discards what was not posted
    engine_.reset();
    path_.clear();
    dropFileFields();
    state_ = DataState::Inactive;
    bof_ = eof_ = true;
    invalidateCalc();
    notifyFields();
    notifyState();
    notifyDataSet();
}

xbase::Table& DataTable::requireOpen() const
{
    if (!engine_)
        throw invalid(QStringLiteral("The table is not open"));
    return *engine_;
}

void DataTable::requireBrowse(const char* what) const
{
    requireOpen();
    if (state_ != DataState::Browse)
        throw invalid(QStringLiteral("Post or cancel the edit before %1").arg(QLatin1String(what)), path_);
}

void DataTable::setState(DataState state)
{
    // Only a real change of state is announced.
    if (state_ == state)
        return;
    state_ = state;
    notifyState();
}

// ---------------------------------------------------------------------------
// Fields

DataField* DataTable::findField(const QString& name) const
{
    for (const auto& f : fields_) {
        // Names match case-insensitively, and the first match wins.
        if (f->name_.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

DataField* DataTable::fieldByName(const QString& name) const
{
    if (DataField* f = findField(name))
        return f;
    throw invalid(QStringLiteral("Field \"%1\" not found in dataset \"%2\"").arg(name, path_), path_);
}

int DataTable::indexOf(const DataField* field) const
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].get() == field)
            return static_cast<int>(i);
    }
    return -1;
}

DataField* DataTable::addStoredField(const QString& name)
{
    // Stored fields must be declared before open, because bindFields binds them at open; their
    // names are upper-cased.
    if (engine_)
        throw invalid(QStringLiteral("Stored fields are declared only while the table is closed"), path_);
    if (findField(name))
        throw invalid(QStringLiteral("The table already has a field \"%1\"").arg(name), path_);
    fields_.push_back(std::unique_ptr<DataField>(new DataField(*this, name.toUpper(), FieldDataType::String, 0, false)));
    fields_.back()->declared_ = true;
    notifyFields();
    return fields_.back().get();
}

DataField* DataTable::addCalculatedField(const QString& name, FieldDataType type, int size)
{
    if (findField(name))
        throw invalid(QStringLiteral("The table already has a field \"%1\"").arg(name), path_);
    fields_.push_back(std::unique_ptr<DataField>(new DataField(*this, name, type, size, true)));
    fields_.back()->declared_ = true;
    invalidateCalc();
    notifyFields();
    return fields_.back().get();
}

void DataTable::moveField(DataField* field, int newIndex)
{
    int from = indexOf(field);
    if (from < 0)
        throw invalid(QStringLiteral("The field is not one of this table's"), path_);
    // The target is clamped, so moveField(f, 99) on five fields puts f last. For example, with
    // from 1 and to 3, rotate moves field 1 to index 3 and shifts fields 2 and 3 down one place.
    int to = std::clamp(newIndex, 0, fieldCount() - 1);
    if (from == to)
        return;
    auto begin = fields_.begin();
    if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else
        std::rotate(begin + to, begin + from, begin + from + 1);
    notifyFields();
}

void DataTable::clearFields()
{
    if (engine_)
        throw invalid(QStringLiteral("Fields are cleared only while the table is closed"), path_);
    fields_.clear();
    notifyFields();
}

void DataTable::setCalcFieldsHandler(CalcFieldsHandler handler)
{
    calcHandler_ = std::move(handler);
    invalidateCalc();
}

void DataTable::fieldPropertiesChanged()
{
    // What a calculated-fields handler computes may depend on them (fields
    // computed only while shown).
    invalidateCalc();
    notifyFields();
}

// ---------------------------------------------------------------------------
// Cursor

void DataTable::recordMoved()
{
    invalidateCalc();
    notifyRecord();
    emit afterScroll();
}

bool DataTable::first()
{
    requireBrowse("moving");
    ++cursorMoves_;
    bool found = engine_->first();
    bof_ = true;
    eof_ = !found;
    recordMoved();
    return found;
}

bool DataTable::last()
{
    requireBrowse("moving");
    ++cursorMoves_;
    bool found = engine_->last();
    // last sets eof_ rather than bof_, so a later prior can still move back; on an empty view both
    // flags end up set.
    eof_ = true;
    bof_ = !found;
    recordMoved();
    return found;
}

bool DataTable::next()
{
    requireBrowse("moving");
    if (eof_)
        return false;
    // The record number is kept so that an overrun can return to the record the cursor was on.
    uint32_t at = engine_->recno();
    bof_ = false;
    ++cursorMoves_;
    if (engine_->next()) {
        recordMoved();
        return true;
    }
    // Ran off the end: stay on the record we were on, as data-aware tables do.
    settleOnRecord(engine_->go(at));
    eof_ = true;
    recordMoved();
    return false;
}

bool DataTable::prior()
{
    requireBrowse("moving");
    if (bof_)
        return false;
    eof_ = false;
    ++cursorMoves_;
    bool found = engine_->prev();
    // prev can succeed and still leave the engine at bof, which counts as running off the start.
    if (found && !engine_->bof()) {
        recordMoved();
        return true;
    }
    // The engine stays on the first record when it runs off the start; only
    // an empty view leaves it at the end.
    bof_ = true;
    eof_ = engine_->eof();
    recordMoved();
    return false;
}

void DataTable::settleOnRecord(bool found)
{
    ++cursorMoves_;
    // If the record could not be reached and the engine sits past the end, it moves to the last
    // record so that a record stays current.
    if (!found && engine_->eof())
        engine_->last();
}

int DataTable::moveBy(int count)
{
    requireBrowse("moving");
    // Returns how many records were passed, negative when moving back. For example, moveBy(5) with
    // three records after the current one returns 3 and sets eof_.
    if ((count > 0 && eof_) || (count < 0 && bof_) || count == 0)
        return 0;
    int moved = 0;
    if (count > 0) {
        bof_ = false;
        while (moved < count) {
            uint32_t at = engine_->recno();
            ++cursorMoves_;
            if (!engine_->next()) {
                settleOnRecord(engine_->go(at));
                eof_ = true;
                break;
            }
            ++moved;
        }
    } else {
        eof_ = false;
        while (moved > count) {
            ++cursorMoves_;
            // The same bof rule as in prior applies to each step back.
            if (!engine_->prev() || engine_->bof()) {
                bof_ = true;
                break;
            }
            --moved;
        }
    }
    recordMoved();
    return moved;
}

bool DataTable::goTo(uint32_t recno)
{
    requireBrowse("moving");
    ++cursorMoves_;
    bool on = engine_->go(recno);
    if (!on)
        settleOnRecord(false);
    // Both flags follow the engine's eof, so a jump that lands on a record clears them.
    bof_ = eof_ = engine_->eof();
    recordMoved();
    return on;
}

uint32_t DataTable::recNo() const
{
    return engine_ ? engine_->recno() : 0;
}

bool DataTable::isEmpty() const
{
    // The table is empty when it is closed, or when it is browsing with both bof and eof set;
    // while editing it is never empty.
    return !engine_ || (state_ == DataState::Browse && bof_ && eof_);
}

void DataTable::refresh()
{
    requireBrowse("reading the record again");
    if (!isEmpty()) {
        ++cursorMoves_;
        engine_->refresh();
    }
    invalidateCalc();
    notifyDataSet();
}

void DataTable::resync(std::optional<uint32_t> rowCount)
{
    // The caller may pass a row count it already knows; the count is kept for queryCount and for
    // the notification.
    countCache_ = rowCount;
    resyncCursor();
}

void DataTable::resyncCursor()
{
    requireBrowse("reading the record again");
    // If the engine has moved past the end, the cursor returns to the first record; otherwise the
    // cursor counts as being on a record.
    if (engine_->eof()) {
        ++cursorMoves_;
        bool found = engine_->first();
        bof_ = true;
        eof_ = !found;
    } else {
        bof_ = eof_ = false;
    }
    invalidateCalc();
    notifyDataSet(countCache_);
}

void DataTable::setQuery(const QString& expression)
{
    requireBrowse("changing the query");
    // The query is stored as Windows-1252 bytes; a character outside that set throws before
    // anything changes.
    engine_->setQuery(Cp1252::encode(expression, QStringLiteral("the query")));
    ++cursorMoves_;
    bool found = engine_->first();
    bof_ = true;
    eof_ = !found;
    invalidateCalc();
    notifyDataSet();
    emit afterScroll();
}

QString DataTable::query() const
{
    return engine_ ? Cp1252::decode(engine_->query()) : QString();
}

bool DataTable::currentRecordVisible()
{
    // Deleted records are not visible while the engine hides them, and neither are records that
    // fail the query. The compiled query is kept and rebuilt only when the query text changes.
    if (!engine_->showDeleted() && engine_->deleted())
        return false;
    const std::string& query = engine_->query();
    if (query.empty())
        return true;
    if (!compiledQuery_ || compiledQueryText_ != query) {
        compiledQuery_ = engine_->compileLogical(query);
        compiledQueryText_ = query;
    }
    return compiledQuery_->evalLogical(engine_->currentRecord());
}

std::optional<uint32_t> DataTable::countAfterChange(bool wasVisible)
{
    if (!countCache_)
        return std::nullopt;
    // A count that cannot be worked out is counted again when next asked.
    const std::optional<bool> visible = valueOr([this] { return std::optional<bool>(currentRecordVisible()); },
                                                std::optional<bool>());
    if (!visible)
        return std::nullopt;
    // The cached count is adjusted by the record's visibility before and after the change. For
    // example, with 10 cached, an edit that makes a visible record fail the query gives 10 + 0 - 1
    // = 9.
    return *countCache_ + (*visible ? 1u : 0u) - (wasVisible ? 1u : 0u);
}

uint32_t DataTable::queryCount()
{
    xbase::Table& table = requireOpen();
    if (!countCache_)
        countCache_ = table.queryCount();
    return *countCache_;
}

// ---------------------------------------------------------------------------
// Editing

void DataTable::append()
{
    requireBrowse("adding a record");
    // A new record starts as not counted, so posting it adds one only if it matches the query.
    editedWasVisible_ = false;
    engine_->append();
    setState(DataState::Insert);
    invalidateCalc();
    notifyRecord();
    emit afterInsert();
    emit afterScroll();
}

void DataTable::insert()
{
    append();
}

void DataTable::edit()
{
    requireOpen();
    if (isEditing())
        return;
    if (isEmpty())
        throw invalid(QStringLiteral("There is no current record to edit"), path_);
    // This records whether the record counted before the edit, for the count adjustment at post.
    editedWasVisible_ = currentRecordVisible();
    engine_->edit();
    setState(DataState::Edit);
    invalidateCalc();
    notifyRecord();
    emit afterEdit();
}

void DataTable::post()
{
    requireOpen();
    if (!isEditing())
        return;
    engine_->post();
    // The count is worked out after the engine posts, while the posted record is still current.
    const std::optional<uint32_t> count = countAfterChange(editedWasVisible_);
    writeSoon();
    setState(DataState::Browse);
    // After a post the cursor is on a record, so neither flag is set.
    bof_ = eof_ = false;
    invalidateCalc();
    notifyDataSet(count);
    emit afterPost();
}

void DataTable::cancel()
{
    requireOpen();
    if (!isEditing())
        return;
    bool wasInsert = state_ == DataState::Insert;
    engine_->cancel();
    setState(DataState::Browse);
    // After a canceled insert, an empty view leaves both flags set.
    bof_ = eof_ = engine_->eof();
    invalidateCalc();
    if (wasInsert)
        notifyDataSet(countCache_);  // the new record was never written
    else
        notifyRecord();
    emit afterCancel();
    if (wasInsert)
        emit afterScroll();
}

void DataTable::deleteRecord()
{
    requireBrowse("deleting");
    if (isEmpty())
        throw invalid(QStringLiteral("There is no current record to delete"), path_);
    // Visibility is taken before deleting, so the cached count drops only if the record had been
    // counted.
    const bool wasVisible = currentRecordVisible();
    engine_->deleteRecord();
    const std::optional<uint32_t> count = countAfterChange(wasVisible);
    writeSoon();
    if (!engine_->showDeleted()) {
        // The record is hidden now: show its successor, or the new last one.
        ++cursorMoves_;
        if (engine_->next()) {
            bof_ = eof_ = false;
        } else {
            ++cursorMoves_;
            bool found = engine_->last();
            eof_ = true;
            bof_ = !found;
        }
    }
    invalidateCalc();
    notifyDataSet(count);
    emit afterScroll();
}

// ---------------------------------------------------------------------------
// Values

void DataTable::invalidateCalc()
{
    calcValid_ = false;
}

void DataTable::ensureCalculated()
{
    // calculating_ stops recursion when the handler reads calculated fields itself.
    if (calcValid_ || calculating_)
        return;
    for (auto& f : fields_) {
        if (f->calculated_)
            f->calcValue_ = QVariant();
    }
    // The values are marked valid before the handler runs, so the handler's own reads do not start
    // it again.
    calcValid_ = true;
    // No record, nothing to compute: the calculated fields read empty.
    if (!calcHandler_ || (state_ == DataState::Browse && bof_ && eof_ && walks_ == 0))
        return;
    calculating_ = true;
    try {
        calcHandler_(*this);
    } catch (...) {
        // On failure the values stay stale, so the next read runs the handler again.
        calculating_ = false;
        calcValid_ = false;
        throw;
    }
    calculating_ = false;
}

QString DataTable::fieldText(const DataField& field) const
{
    xbase::Table& engine = requireOpen();
    if (field.calculated_) {
        const_cast<DataTable*>(this)->ensureCalculated();
        const QVariant& v = field.calcValue_;
        // Booleans computed by the handler read as T or F, the same as stored logical fields.
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
        return v.toString();
    }
    if (field.type_ == FieldDataType::Boolean) {
        std::string_view bytes = engine.fieldBytes(field.fileIndex_);
        if (bytes.empty() || !isLogicalMark(bytes.front()))
            return {};
    }
    return Cp1252::decode(engine.getString(field.fileIndex_));
}

bool DataTable::fieldBoolean(const DataField& field) const
{
    xbase::Table& engine = requireOpen();
    if (field.calculated_) {
        const_cast<DataTable*>(this)->ensureCalculated();
        const QVariant& v = field.calcValue_;
        if (v.typeId() == QMetaType::QString) {
            QString s = v.toString().trimmed().toUpper();
            // A text value is true when, after trimming, it begins with T or Y; for example, "
            // yes" is true and "N" is false.
            return s.startsWith(u'T') || s.startsWith(u'Y');
        }
        return v.toBool();
    }
    return engine.getLogical(field.fileIndex_);
}

void DataTable::setFieldText(DataField& field, const QString& text)
{
    xbase::Table& engine = requireOpen();
    if (field.calculated_) {
        // Outside the handler, writing to a calculated field throws.
        if (!calculating_)
            throw invalid(QStringLiteral("Field %1 is calculated; only the calculated-fields handler sets it")
                              .arg(field.name_), path_);
        if (field.type_ == FieldDataType::Boolean) {
            QString s = text.trimmed().toUpper();
            field.calcValue_ = s.startsWith(u'T') || s.startsWith(u'Y');
        } else {
            // Text is cut to the declared size when one is given; for example, size 3 keeps "Smi"
            // of "Smith".
            field.calcValue_ = field.size_ > 0 ? text.left(field.size_) : text;
        }
        return;
    }
    if (!isEditing())
        throw invalid(QStringLiteral("The record is not being edited"), path_);
    // An unencodable character throws with the field's name in the message, and the column is left
    // unchanged.
    engine.setString(field.fileIndex_, Cp1252::encode(text, QStringLiteral("field ") + field.name_));
    valueSet(field);
}

void DataTable::setFieldBoolean(DataField& field, bool value)
{
    xbase::Table& engine = requireOpen();
    if (field.calculated_) {
        if (!calculating_)
            throw invalid(QStringLiteral("Field %1 is calculated; only the calculated-fields handler sets it")
                              .arg(field.name_), path_);
        field.calcValue_ = value;
        return;
    }
    if (!isEditing())
        throw invalid(QStringLiteral("The record is not being edited"), path_);
    if (field.type_ == FieldDataType::Boolean)
        engine.setLogical(field.fileIndex_, value);
    else
        engine.setString(field.fileIndex_, value ? "T" : "F");
    valueSet(field);
}

void DataTable::valueSet(DataField& field)
{
    // A stored value can change any calculated field, so every calculated field is announced as
    // well.
    invalidateCalc();
    notifyField(&field);
    for (auto& f : fields_) {
        if (f->calculated_)
            notifyField(f.get());
    }
}

// ---------------------------------------------------------------------------
// Display

void DataTable::disableControls()
{
    ++disabled_;
}

void DataTable::enableControls()
{
    // Calls nest: only the enable that brings the count back to zero sends the held signals, at
    // most one of each, in the order fields, state, data. An enable with no matching disable does
    // nothing.
    if (disabled_ == 0 || --disabled_ > 0)
        return;
    bool fields = std::exchange(heldFields_, false);
    bool state = std::exchange(heldState_, false);
    bool data = std::exchange(heldData_, false);
    if (fields)
        emit fieldsChanged();
    if (state)
        emit stateChanged();
    if (data)
        emit dataSetChanged();
}

void DataTable::notifyState()
{
    if (disabled_ > 0)
        heldState_ = true;
    else
        emit stateChanged();
}

void DataTable::notifyRecord()
{
    // While controls are disabled, record and field changes are held as one data-set change.
    if (disabled_ > 0)
        heldData_ = true;
    else
        emit recordChanged();
}

void DataTable::notifyField(DataField* field)
{
    if (disabled_ > 0)
        heldData_ = true;
    else
        emit fieldChanged(field);
}

void DataTable::notifyDataSet(std::optional<uint32_t> keptCount)
{
    // Each data-set change replaces the cached row count with the kept one, or clears it so that
    // queryCount counts again.
    countCache_ = keptCount;
    if (disabled_ > 0)
        heldData_ = true;
    else
        emit dataSetChanged();
}

void DataTable::notifyFields()
{
    if (disabled_ > 0)
        heldFields_ = true;
    else
        emit fieldsChanged();
}

// ---------------------------------------------------------------------------
// Walk

DataTable::Walk::Walk(DataTable& table) : table_(table)
{
    // A walk starts only in Browse; the engine's position is saved so the destructor can restore
    // it.
    table.requireBrowse("reading other records");
    const xbase::Table& engine = *table.engine_;
    savedRecno_ = engine.recno();
    savedEngineBof_ = engine.bof();
    savedEngineEof_ = engine.eof();
    // walks_ tells ensureCalculated to compute even when bof_ and eof_ describe an empty view.
    ++table.walks_;
}

DataTable::Walk::~Walk()
{
    xbase::Table& engine = *table_.engine_;
    bool lost = false;
    try {
        ++table_.cursorMoves_;
        if (savedEngineEof_) {
            // An eof position is rebuilt by going to the last record and stepping past it.
            engine.last();
            engine.next();
        } else if (!engine.go(savedRecno_)) {
            // The current record left the view (its values no longer match the
            // query): settle on its successor, as the next move would.
            lost = true;
            if (engine.eof())
                engine.last();
        } else if (savedEngineBof_) {
            // A saved bof position is rebuilt by stepping back before the restored record.
            engine.prev();
        }
    } catch (...) {
        lost = true;  // a read failed; the controls re-read what is there
    }
    --table_.walks_;
    table_.invalidateCalc();
    if (lost) {
        DataTable* table = &table_;
        // The table's flags follow wherever the engine ended up.
        table->bof_ = table->eof_ = engine.eof();
        // Not from inside the reader (a model's data()): tell the controls later.
        QMetaObject::invokeMethod(table, [table] { table->notifyRecord(); }, Qt::QueuedConnection);
    }
}

bool DataTable::Walk::moved(bool ok)
{
    // Each walk move marks calculated values stale, so they are computed for the record the walk
    // is on.
    ++table_.cursorMoves_;
    table_.invalidateCalc();
    return ok;
}

bool DataTable::Walk::first() { return moved(table_.engine_->first()); }
bool DataTable::Walk::last() { return moved(table_.engine_->last()); }
bool DataTable::Walk::next() { return moved(table_.engine_->next()); }

bool DataTable::Walk::prior()
{
    bool found = table_.engine_->prev();
    // A prev that leaves the engine at bof counts as a failed move, as in DataTable::prior.
    return moved(found && !table_.engine_->bof());
}

bool DataTable::Walk::go(uint32_t recno) { return moved(table_.engine_->go(recno)); }

uint32_t DataTable::Walk::recno() const { return table_.engine_->recno(); }

}  // namespace platform
