// The template object, its settings and options, and the storage of a whole
// template: add, del, update and retrieve, each behind the visibility check.
#include "TQSearchTemplateFed.h"

#include <memory>
#include <string>

#include "PClsEnvFed.h"
#include "PTemplateSqlFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQSearchCriteria.h"
#include "tqDatastore.h"
#include "tqIterator.h"

// A new template has id 0, which add and update of a criterion read as not yet stored. The
// operator starts at 1 and the server participation at 8, so a template stored without setting
// either gets the control value 9.
TQSearchTemplateFed::TQSearchTemplateFed() : tqSearchTemplate() {}

TQSearchTemplateFed::TQSearchTemplateFed(tqDatastore* datastore) : tqSearchTemplate(datastore) {}

// Frees what the object holds by raw pointer: the option pairs and their vector, the listed
// criteria and the sort orders. Criteria a caller got from getCriteria or listCriteria belong to
// the template and end with it.
TQSearchTemplateFed::~TQSearchTemplateFed() {
    if (options != nullptr) {
        for (TQNVPair* pair : *options) delete pair;
        delete options;
    }
    _clearCriteria();
    delete[] sortOrders;
}

// Deletes the criteria before the collection is emptied, because the collection keeps them as
// plain pointers and nothing leads to them afterwards. The three name lists are emptied too, so
// that no name outlives its criterion. Pointers to listed criteria that callers still hold dangle
// after this call.
void TQSearchTemplateFed::_clearCriteria() {
    std::unique_ptr<tqIterator> it(criteria.createIterator());
    while (it->more() != 0) delete static_cast<TQSearchCriteria*>(it->next()->value());
    criteria.removeAllElements();
    parmCriteriaNames.removeAllElements();
    textCriteriaNames.removeAllElements();
    zephCriteriaNames.removeAllElements();
    criteriaCount = 0;
}

// Answers only the low 16 bits of the id: an id of 70000 reads as 4464 here. The statements on the
// catalogue bind intId itself, and getIntId answers it whole.
short TQSearchTemplateFed::getId() { return static_cast<short>(intId & 0xFFFF); }
void TQSearchTemplateFed::setId(short id) { intId = id; }
long TQSearchTemplateFed::getIntId() { return intId; }
void TQSearchTemplateFed::setIntId(long id) { intId = id; }

short TQSearchTemplateFed::getGlobalOp() { return globalOp; }
void TQSearchTemplateFed::setGlobalOp(short op) { globalOp = op; }
// The parametric and the global operator are one field, so the last call of either setter decides
// what both getters answer.
void TQSearchTemplateFed::setParametricOp(short op) { globalOp = op; }
short TQSearchTemplateFed::getParametricOp() { return globalOp; }
TQString TQSearchTemplateFed::getFolderName() { return folderName; }
// Null becomes an empty text, as in the wildcard and associated entity setters, so add and update
// can take the length and bind the value without a null check.
void TQSearchTemplateFed::setFolderName(const char* name) { folderName = name != nullptr ? name : ""; }
TQString TQSearchTemplateFed::getTextSingleCharWildcard() { return textSingleCharWildcard; }
void TQSearchTemplateFed::setTextSingleCharWildcard(const char* w) { textSingleCharWildcard = w != nullptr ? w : ""; }
TQString TQSearchTemplateFed::getTextMultiCharWildcard() { return textMultiCharWildcard; }
void TQSearchTemplateFed::setTextMultiCharWildcard(const char* w) { textMultiCharWildcard = w != nullptr ? w : ""; }
TQString TQSearchTemplateFed::getParmWildcard() { return parmWildcard; }
void TQSearchTemplateFed::setParmWildcard(const char* w) { parmWildcard = w != nullptr ? w : ""; }
short TQSearchTemplateFed::getServerParticipation() { return serverParticipation; }
void TQSearchTemplateFed::setServerParticipation(short participation) { serverParticipation = participation; }
TQString TQSearchTemplateFed::getAssociatedEntityName() { return associatedEntityName; }
void TQSearchTemplateFed::setAssociatedEntityName(const char* name) { associatedEntityName = name != nullptr ? name : ""; }

// The caller gets an array of its own and must free it with delete[]; changing it does not change
// the template. When no orders are set, the answer is null and the count 0.
long* TQSearchTemplateFed::getSortOrders(long& count) {
    count = 0;
    if (sortOrderCount <= 0 || sortOrders == nullptr) return nullptr;
    auto* out = new long[static_cast<size_t>(sortOrderCount)];
    for (long i = 0; i < sortOrderCount; ++i) out[i] = sortOrders[i];
    count = sortOrderCount;
    return out;
}

// A null pointer is refused with 303 even for a count of 0. To clear the orders, pass a pointer
// that is not null with a count of 0.
void TQSearchTemplateFed::setSortOrders(long* orders, long count) {
    if (orders == nullptr || count < 0)
        throwUsageError(303, "TQSearchTemplateFed::setSortOrders", "");
    // The copy is finished before the old array is freed, so an allocation that fails leaves the
    // old orders in force.
    auto* copy = count > 0 ? new long[static_cast<size_t>(count)] : nullptr;
    for (long i = 0; i < count; ++i) copy[i] = orders[i];
    delete[] sortOrders;
    sortOrders = copy;
    sortOrderCount = count;
}

// ---- options ----

long TQSearchTemplateFed::optionCount() { return options == nullptr ? 0 : static_cast<long>(options->size()); }

// Copies each pair into a new array, which the caller frees with delete[]; no options gives null
// and a count of 0.
TQNVPair* TQSearchTemplateFed::getOptionList(long& count) {
    count = optionCount();
    if (count == 0) return nullptr;
    auto* out = new TQNVPair[static_cast<size_t>(count)];
    for (long i = 0; i < count; ++i) out[i] = *(*options)[static_cast<size_t>(i)];
    return out;
}

// Replaces the whole list: the old pairs go first, so a null list or a count of 0 or less simply
// clears the options. Names are not compared, so a list with the same name twice is kept as given.
void TQSearchTemplateFed::setOptionList(const TQNVPair* list, long count) {
    if (options != nullptr) {
        for (TQNVPair* pair : *options) delete pair;
        delete options;
        options = nullptr;
    }
    if (list == nullptr || count <= 0) return;
    options = new std::vector<TQNVPair*>();
    for (long i = 0; i < count; ++i) options->push_back(new TQNVPair(list[i]));
}

namespace {
void checkIndex(long index, long count) {
    if (index < 0 || index >= count) throwUsageError(392, "TQSearchTemplateFed::option", "");
}
}  // namespace

// An index at or past the end answers null, but a negative one throws 392 through checkIndex. The
// pair returned is a copy that the caller must delete.
TQNVPair* TQSearchTemplateFed::getOption(long index) {
    if (options == nullptr || index >= optionCount()) return nullptr;
    checkIndex(index, optionCount());
    return new TQNVPair(*(*options)[static_cast<size_t>(index)]);
}

// Searches from the end, so the last of several pairs with one name wins: after setOptionList with
// A=1, B=2, A=3 this answers A=3. The overloads of setOption and removeOption that take a name
// pick the same pair.
TQNVPair* TQSearchTemplateFed::getOption(const char* name) {
    if (options == nullptr || name == nullptr) return nullptr;
    for (size_t i = options->size(); i-- > 0;)
        if ((*options)[i]->getName() == name) return new TQNVPair(*(*options)[i]);
    return nullptr;
}

// On a template without options the pair becomes the first one whatever the index says; otherwise
// the index must name an existing pair, and this overload never appends.
void TQSearchTemplateFed::setOption(long index, const TQNVPair& pair) {
    if (options == nullptr) {
        options = new std::vector<TQNVPair*>{new TQNVPair(pair)};
        return;
    }
    checkIndex(index, optionCount());
    *(*options)[static_cast<size_t>(index)] = pair;
}

long TQSearchTemplateFed::setOption(const char* name, const TQAny& value) {
    if (options == nullptr) options = new std::vector<TQNVPair*>();
    for (size_t i = options->size(); i-- > 0;)
        if ((*options)[i]->getName() == name) {
            *(*options)[i] = TQNVPair(name, value);
            return static_cast<long>(i);
        }
    options->push_back(new TQNVPair(name, value));
    return 0;
}

void TQSearchTemplateFed::removeOption(long index) {
    if (options == nullptr || index >= optionCount()) return;
    checkIndex(index, optionCount());
    delete (*options)[static_cast<size_t>(index)];
    options->erase(options->begin() + index);
}

// Removes at most one pair. With A=1, B=2, A=3 the pair A=3 goes, and getOption then answers A=1.
void TQSearchTemplateFed::removeOption(const char* name) {
    if (options == nullptr || name == nullptr) return;
    for (size_t i = options->size(); i-- > 0;)
        if ((*options)[i]->getName() == name) {
            delete (*options)[i];
            options->erase(options->begin() + static_cast<long>(i));
            return;
        }
}

// ---- visibility ----

bool TQSearchTemplateFed::_isVisible(PTemplateSqlFed& sql, const TQString& name) {
    // The visible names are read anew for each check, so a grant made or revoked through another
    // object counts at once.
    for (const TQString& visible : visibleTemplateNames(getDatastore(), sql))
        if (visible == name) return true;
    return false;
}

// Uses 303 with the template name in the text, just as retrieve does for a name it cannot find, so
// the caller cannot tell a hidden template from a missing one by the code.
void TQSearchTemplateFed::_checkVisible(PTemplateSqlFed& sql, const char* function) {
    if (!_isVisible(sql, getName())) throwUsageError(303, function, TQString(" [") + getName() + "]");
}

// ---- catalogue helpers ----

long TQSearchTemplateFed::_getTemplateId(PTemplateSqlFed& sql, const TQString& name) {
    // Word type 5 marks template names; the type keeps an entity or folder of the same name from
    // matching. Callers read 0 as no such template.
    return sql.number(
        "select templateid from fatemplate where nlsid in (select nlsid from fanlsword where type = 5 and name = ?)",
        {name});
}

long TQSearchTemplateFed::_nextId(PTemplateSqlFed& sql, const char* column, const char* table) {
    // An empty table gives 1, a highest id of 41 gives 42. Two callers could get the same number
    // unless the table stays locked until the row is inserted, so call this only inside a
    // transaction that names the table. Column and table become part of the statement text, since
    // names cannot be bound; pass literals only.
    return sql.number((std::string("select coalesce(max(") + column + "), 0) + 1 from " + table).c_str());
}

long TQSearchTemplateFed::_addNLSWord(PTemplateSqlFed& sql, int type, const TQString& name,
                                      const TQString& description) {
    // Inserts a new row even if the same text is already there, so each template, criterion or
    // title has a word of its own, and update can rename one in place without touching others. The
    // caller's transaction must lock FANLSWORD.
    const long id = _nextId(sql, "nlsid", "fanlsword");
    sql.run("insert into fanlsword values (?, ?, ?, ?, 'ENU')", {type, id, name, description});
    return id;
}

namespace {
tqDatastore* needDatastore(tqSearchTemplate* t, const char* function) {
    tqDatastore* ds = t->getDatastore();
    if (ds == nullptr) throwUsageError(458, function, "");
    return ds;
}
}  // namespace

// ---- whole template ----

void TQSearchTemplateFed::add() {
    static const char* const FUNCTION = "TQSearchTemplateFed::add";
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    const TQString name = getName();
    if (name.length() == 0) throwUsageError(303, FUNCTION, "");
    long newId = 0;
    // The list names the tables that the criteria write to as well, because _addCriteria runs
    // inside this transaction and takes new ids from some of them.
    sql.inTransaction({"FANLSWORD", "FATEMPLATE", "FAPARAMETRICFIELD", "FATEXTFIELD", "FADEFAULTVALUES", "FAVALIDOPS",
                       "FAPREDEFINEDVALUES"},
                      [&] {
                          // Tested under the locks, so no other writer can add the same name
                          // between the test and the insert.
                          if (_getTemplateId(sql, name) != 0) vloRaiseFed(2417, {FUNCTION, __LINE__});
                          const long nameWord = _addNLSWord(sql, 5, name, getDescription());
                          const long entityWord = sql.number(
                              "select w.nlsid from fanlsword w, fafedentity e where w.name = ? and "
                              "e.namenlsid = w.nlsid and e.type = w.type",
                              {getEntityName()});
                          // The folder gets a word even when its name is empty; update relies on
                          // that row, as it only renames the word and never inserts one.
                          const long folderWord = _addNLSWord(sql, 11, folderName, TQString());
                          // The operator and the participation share one column, with bits 1, 2, 4
                          // for the first and 8, 16, 32 for the second: operator 2 with
                          // participation 16 is stored as 18, and retrieve splits it again.
                          const long control = globalOp | serverParticipation;
                          newId = _nextId(sql, "templateid", "fatemplate");
                          if (associatedEntityName.length() == 0) {
                              sql.run("insert into fatemplate values (?, ?, ?, ?, ?, ?, ?, ?, NULL)",
                                      {newId, nameWord, entityWord, folderWord, textSingleCharWildcard,
                                       textMultiCharWildcard, parmWildcard, control});
                          } else {
                              const long assoc = sql.number(
                                  "select nlsid from fanlsword where type = 1 and name = ? and languagecode = 'ENU'",
                                  {associatedEntityName});
                              sql.run("insert into fatemplate values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                      {newId, nameWord, entityWord, folderWord, textSingleCharWildcard,
                                       textMultiCharWildcard, parmWildcard, control, assoc});
                          }
                          // The criteria write their rows under intId, so it must hold the new id
                          // before the loop starts. If a criterion fails, the rows are rolled back
                          // and the previous id returns, so that the object does not claim to be
                          // stored.
                          const long previous = intId;
                          intId = newId;
                          try {
                              std::unique_ptr<tqIterator> it(criteria.createIterator());
                              while (it->more() != 0)
                                  _addCriteria(sql, static_cast<TQSearchCriteria*>(it->next()->value()));
                          } catch (...) {
                              intId = previous;
                              throw;
                          }
                      });
}

void TQSearchTemplateFed::del() {
    static const char* const FUNCTION = "TQSearchTemplateFed::del";
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    // Visibility goes by the name, while the deletes go by intId, so the object must have been
    // stored or retrieved first; with id 0 it names no row that add wrote.
    _checkVisible(sql, FUNCTION);
    sql.inTransaction({"FATEMPLATE", "FAGROUPTEMPLATE"}, [&] {
        sql.run("delete from fatemplate where templateid = ?", {intId});
        sql.run("delete from fagrouptemplate where templateid = ?", {intId});
    });
}

void TQSearchTemplateFed::update() {
    static const char* const FUNCTION = "TQSearchTemplateFed::update";
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    _checkVisible(sql, FUNCTION);
    sql.inTransaction({"FANLSWORD", "FATEMPLATE"}, [&] {
        // The name may belong to this template or to none. Another template's id raises 2417; when
        // the name is found under the own id there is nothing to rename, and only 0 leads to the
        // rename below.
        const long other = _getTemplateId(sql, getName());
        if (other != 0 && other != intId) vloRaiseFed(2417, {FUNCTION, __LINE__});
        if (other == 0)
            sql.run("update fanlsword set name = ? where nlsid in (select nlsid from fatemplate where templateid = ?)",
                    {getName(), intId});
        sql.run("update fanlsword set name = ? where nlsid in (select dfldrnlsid from fatemplate where templateid = ?)",
                {folderName, intId});
        // An empty associated entity leaves the stored one as it is, and so do empty wildcards
        // further down; the folder name and the description are written even when empty.
        if (associatedEntityName.length() != 0) {
            const long assoc = sql.number(
                "select nlsid from fanlsword where type = 1 and name = ? and languagecode = 'ENU'",
                {associatedEntityName});
            sql.run("update fatemplate set fedassocentitynlsid = ? where templateid = ?", {assoc, intId});
        }
        sql.run("update fanlsword set description = ? where nlsid in (select nlsid from fatemplate where templateid = ?)",
                {getDescription(), intId});
        sql.run("update fatemplate set control = ? where templateid = ?",
                {static_cast<long>(getParametricOp() | getServerParticipation()), intId});
        if (textSingleCharWildcard.length() != 0)
            sql.run("update fatemplate set stextwildcard = ? where templateid = ?", {textSingleCharWildcard, intId});
        if (textMultiCharWildcard.length() != 0)
            sql.run("update fatemplate set mtextwildcard = ? where templateid = ?", {textMultiCharWildcard, intId});
        if (parmWildcard.length() != 0)
            sql.run("update fatemplate set parmwildcard = ? where templateid = ?", {parmWildcard, intId});
    });
}

void TQSearchTemplateFed::retrieve() {
    static const char* const FUNCTION = "TQSearchTemplateFed::retrieve";
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    _checkVisible(sql, FUNCTION);
    const TQString name = getName();
    // Joins the template with its name word to get the description in the same read. The criteria
    // are not read here; listCriteria and retrieve of a name do that.
    const std::vector<PRowFed> found = sql.rows(
        "select t.templateid, t.fedentitynlsid, t.dfldrnlsid, t.stextwildcard, t.mtextwildcard, t.parmwildcard, "
        "t.control, t.fedassocentitynlsid, w.description from fatemplate t, fanlsword w where t.nlsid in "
        "(select nlsid from fanlsword where type = 5 and name = ?) and t.nlsid = w.nlsid",
        {name});
    if (found.empty()) {
        // The read is ended before the throw, so that the failure leaves no open unit of work
        // behind.
        sql.commit();
        throwUsageError(303, FUNCTION, TQString(" [") + name + "]");
    }
    const PRowFed& row = found[0];
    // An id below 1 means that no word was stored, for instance a NULL associated entity, and
    // gives an empty text without a query.
    auto wordName = [&](long id) {
        return id < 1 ? TQString() : sql.text("select name from fanlsword where nlsid = ?", {id});
    };
    intId = PTemplateSqlFed::toLong(row[0]);
    setEntityName(wordName(PTemplateSqlFed::toLong(row[1])));
    folderName = wordName(PTemplateSqlFed::toLong(row[2]));
    textSingleCharWildcard = PTemplateSqlFed::toText(row[3]);
    textMultiCharWildcard = PTemplateSqlFed::toText(row[4]);
    parmWildcard = PTemplateSqlFed::toText(row[5]);
    const long control = PTemplateSqlFed::toLong(row[6]);
    // Each loop keeps the highest bit it finds and leaves the field alone when none is set:
    // control 18 gives operator 2 and participation 16. A stored value without bits of a group
    // thus keeps what the object had before.
    for (short bit : {1, 2, 4})
        if ((control & bit) != 0) globalOp = bit;
    for (short bit : {8, 16, 32})
        if ((control & bit) != 0) serverParticipation = bit;
    associatedEntityName = wordName(PTemplateSqlFed::toLong(row[7]));
    setDescription(PTemplateSqlFed::toText(row[8]));
    sql.commit();
}
