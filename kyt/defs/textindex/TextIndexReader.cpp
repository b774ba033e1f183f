#include "TextIndexReader.h"

#include <cstring>

#include "KYTResultSet.h"
#include "PSessionKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TextIndexFunctions.h"
#include "tqDatastore.h"

namespace TextIndexImpl {

namespace {

void markShared(tqTextIndexKYT* index) {
    if (auto* handle = dynamic_cast<BaseWrapper*>(index)) handle->setShared(true);
}

// A text column as read: NULL is the empty text, and a value that fills
// its buffer ends at the buffer's last byte.
void takeText(KYT::ResultSet& rows, unsigned int column, char* buffer, unsigned int size) {
    buffer[size - 1] = '\0';
    if (rows.isNull(column)) buffer[0] = '\0';
}

// A text field of a row: at most its buffer less one byte, ended or not.
template <size_t N>
TQString textOf(const char (&buffer)[N]) {
    const std::string text(buffer, strnlen(buffer, N - 1));
    return TQString(text.c_str());
}

tqTextIndexKYT::Manager* managerOf(TQDatastoreKYT* datastore) {
    auto* def = datastore != nullptr ? dynamic_cast<TQDatastoreDefKYT*>(baseOfKYT(datastore)->datastoreDef()) : nullptr;
    if (def == nullptr) return nullptr;
    return def->textIndexManager(sessionOfKYT(*datastore).dbType() == 1 ? TQTextIndexTypeKYT::ORACLE : TQTextIndexTypeKYT::Tabra);
}

}  // namespace

CursorHandler::CursorHandler(TQDatastoreKYT* datastore) : _manager(managerOf(datastore)) {}

CursorHandler::CursorHandler(tqTextIndexKYT::Manager* manager) : _manager(manager) {}

CursorHandler::~CursorHandler() { clear(); }

OracleTextIndexImpl::ManagerImpl* CursorHandler::_oracle() const {
    return dynamic_cast<OracleTextIndexImpl::ManagerImpl*>(_manager);
}

TabraTextIndexImpl::ManagerImpl* CursorHandler::_tabra() const {
    return dynamic_cast<TabraTextIndexImpl::ManagerImpl*>(_manager);
}

void CursorHandler::read(KYT::ResultSet& rows) {
    clear();
    if (_oracle() != nullptr) readOracleRows(rows);
    else readTabraRows(rows);
}

unsigned long CursorHandler::getCount() { return _indexes.size(); }

tqTextIndexKYT* CursorHandler::getTextIndex(unsigned long i) { return i < _indexes.size() ? _indexes[i] : nullptr; }

long CursorHandler::getComponentTypeId(long i) {
    if (i < 0) return -1;
    tqTextIndexKYT* index = getTextIndex(static_cast<unsigned long>(i));
    if (auto* oracle = dynamic_cast<OracleTextIndex*>(index))
        return oracle->componentTypeId() != nullptr ? oracle->componentTypeId()->value() : -1;
    if (auto* tabra = dynamic_cast<TabraTextIndex*>(index)) return tabra->componentTypeId();
    return -1;
}

TQString CursorHandler::getAttrName(long i) {
    if (i < 0) return TQString("");
    tqTextIndexKYT* index = getTextIndex(static_cast<unsigned long>(i));
    if (auto* oracle = dynamic_cast<OracleTextIndex*>(index)) return oracle->attrName();
    if (auto* tabra = dynamic_cast<TabraTextIndex*>(index)) return tabra->attrName();
    return TQString("");
}

void CursorHandler::readOracleRows(KYT::ResultSet& rows) {
    OracleIndexRow row;
    short unused = 0;
    rows.bind(1, row.key);
    rows.bind(2, unused);
    rows.bind(3, row.componentTypeId);
    rows.bind(4, row.indexName, sizeof row.indexName - 1);
    rows.bind(5, row.attrName, sizeof row.attrName - 1);
    rows.bind(6, row.optionName, sizeof row.optionName - 1);
    rows.bind(7, row.optionValue, sizeof row.optionValue - 1);
    rows.bind(8, row.kind);
    while (rows.next()) {
        takeText(rows, 4, row.indexName, sizeof row.indexName);
        takeText(rows, 5, row.attrName, sizeof row.attrName);
        takeText(rows, 6, row.optionName, sizeof row.optionName);
        takeText(rows, 7, row.optionValue, sizeof row.optionValue);
        row.kindIsNull = rows.isNull(8);
        addOracleRow(row);
    }
    finishOracleRows();
}

void CursorHandler::addOracleRow(const OracleIndexRow& row) {
    OracleTextIndexImpl::ManagerImpl* manager = _oracle();
    if (manager == nullptr) return;
    if (_indexes.empty() || row.key != _currentKey) {
        if (!_indexes.empty()) markShared(_indexes.back());
        _indexes.push_back(
            manager->createTextIndex(textOf(row.indexName), textOf(row.attrName), ComponentTypeId(row.componentTypeId)));
        _currentKey = row.key;
        _updateFrequency = nullptr;
        _optimizationFrequency = nullptr;
    }
    if (row.kindIsNull) return;
    auto* index = dynamic_cast<tqOracleTextIndexKYT*>(_indexes.back());
    if (index == nullptr) return;
    const TQString name = textOf(row.optionName);
    const TQString value = textOf(row.optionValue);
    switch (row.kind) {
    case 1:
    case 4:
        index->addOption(manager->createTextIndexOption(name, value, OptionKind::fromId(row.kind)));
        break;
    case 2:
        if (_updateFrequency == nullptr) {
            _updateFrequency = manager->createUpdateFrequency(TQString(""));
            index->updateFrequency(_updateFrequency);
        }
        setSyncOption(_updateFrequency, name, value);
        break;
    case 3:
        if (_optimizationFrequency == nullptr) {
            _optimizationFrequency = manager->createOptimizationFrequency(TQString(""));
            index->optimizationFrequency(_optimizationFrequency);
        }
        setOptimizeOption(_optimizationFrequency, name, value);
        break;
    default:
        break;
    }
}

void CursorHandler::finishOracleRows() {
    if (!_indexes.empty()) markShared(_indexes.back());
}

void CursorHandler::setSyncOption(tqOracleTextIndexKYT::UpdateFrequency* frequency, const TQString& name,
                                  const TQString& value) {
    OracleTextIndexImpl::ManagerImpl* manager = _oracle();
    if (frequency == nullptr || manager == nullptr) return;
    TQString number(value);
    if (name == TQString("SYNC_INTERVAL")) frequency->interval(value);
    else if (name == TQString("SYNC_MEMORY")) frequency->memory(manager->createMemory(number.asUnsigned()));
    else if (name == TQString("SYNC_PARALLEL"))
        frequency->parallelDegree(manager->createParallelDegree(number.asUnsigned()));
}

void CursorHandler::setOptimizeOption(tqOracleTextIndexKYT::OptimizationFrequency* frequency, const TQString& name,
                                      const TQString& value) {
    OracleTextIndexImpl::ManagerImpl* manager = _oracle();
    if (frequency == nullptr || manager == nullptr) return;
    TQString number(value);
    if (name == TQString("OPT_INTERVAL")) frequency->interval(value);
    else if (name == TQString("OPT_MAXTIME")) frequency->maxTime(manager->createMinutes(number.asUnsigned()));
    else if (name == TQString("OPT_PARALLEL"))
        frequency->parallelDegree(manager->createParallelDegree(number.asUnsigned()));
}

void CursorHandler::readTabraRows(KYT::ResultSet& rows) {
    TabraIndexRow row;
    char unused1[19] = {};
    char unused2[19] = {};
    struct Number {
        unsigned int column;
        long* value;
    } const numbers[] = {{2, &row.componentTypeId}, {3, &row.indexCCSID},  {4, &row.modelCCSID},
                         {5, &row.minChanges},      {6, &row.commitCount}};
    struct Text {
        unsigned int column;
        char* buffer;
        unsigned int size;
    } const texts[] = {{7, row.indexLangCode, sizeof row.indexLangCode},
                       {8, row.format, sizeof row.format},
                       {9, row.attrName, sizeof row.attrName},
                       {10, unused1, sizeof unused1},
                       {11, unused2, sizeof unused2},
                       {12, row.updateFrequency, sizeof row.updateFrequency},
                       {13, row.indexDir, sizeof row.indexDir},
                       {14, row.workingDir, sizeof row.workingDir},
                       {15, row.modelName, sizeof row.modelName},
                       {16, row.modelFile, sizeof row.modelFile},
                       {17, row.udfName, sizeof row.udfName},
                       {18, row.udfSchema, sizeof row.udfSchema}};
    for (const auto& n : numbers) rows.bind(n.column, *n.value);
    for (const auto& t : texts) rows.bind(t.column, t.buffer, t.size - 1);
    while (rows.next()) {
        for (const auto& n : numbers)
            if (rows.isNull(n.column)) *n.value = -1;
        for (const auto& t : texts) takeText(rows, t.column, t.buffer, t.size);
        addTabraRow(row);
    }
}

void CursorHandler::addTabraRow(const TabraIndexRow& row) {
    TabraTextIndexImpl::ManagerImpl* manager = _tabra();
    if (manager == nullptr) return;
    auto* record = new TQTextIndexDefKYT();
    record->setIndexCCSID(row.indexCCSID);
    record->setModelCCSID(row.modelCCSID);
    record->setMinChanges(row.minChanges);
    record->setCommitCount(row.commitCount);
    record->setIndexLangCode(textOf(row.indexLangCode));
    record->setFormat(textOf(row.format));
    record->setUpdateFrequency(textOf(row.updateFrequency));
    record->setIndexDir(textOf(row.indexDir));
    record->setWorkingDir(textOf(row.workingDir));
    record->setModelName(textOf(row.modelName));
    record->setModelFile(textOf(row.modelFile));
    record->setUDFName(textOf(row.udfName));
    record->setUDFSchema(textOf(row.udfSchema));
    _indexes.push_back(manager->createReadOnlyTextIndex(record, textOf(row.attrName), row.componentTypeId));
}

void CursorHandler::clear() {
    for (tqTextIndexKYT* index : _indexes) releaseTextIndex(index);
    _indexes.clear();
}

}  // namespace TextIndexImpl
