// The criteria of a search template: their rows in the catalogue, the
// in-memory list, the name listings and the access list.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PClsEnvFed.h"
#include "PTemplateSqlFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQPredefinedValues.h"
#include "TQSearchCriteria.h"
#include "TQSearchTemplateFed.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// Throws 458 before a statement helper is built on a null datastore; the function name passed in
// is that of the public method, so the error names what the caller called.
tqDatastore* needDatastore(tqSearchTemplate* t, const char* function) {
    tqDatastore* ds = t->getDatastore();
    if (ds == nullptr) throwUsageError(458, function, "");
    return ds;
}

// Takes a snapshot of the pointers, not of the criteria, which the template goes on owning. The
// callers change this vector and then rebuild the collection from it, so no iterator is open on
// the collection while it changes.
std::vector<TQSearchCriteria*> listed(TQSequentialCollection& list) {
    std::vector<TQSearchCriteria*> out;
    std::unique_ptr<tqIterator> it(list.createIterator());
    while (it->more() != 0) out.push_back(static_cast<TQSearchCriteria*>(it->next()->value()));
    return out;
}

// Copies the entries as texts, so the result stays valid when the list is emptied and refilled
// from it.
std::vector<TQString> names(TQSequentialCollection& list) {
    std::vector<TQString> out;
    std::unique_ptr<tqIterator> it(list.createIterator());
    while (it->more() != 0) out.push_back(it->next()->toString());
    return out;
}

void refill(TQSequentialCollection& list, const std::vector<TQString>& entries) {
    list.removeAllElements();
    for (const TQString& e : entries) list.addElement(TQAny(e));
}

// Hands the entries to the caller as an array to be freed with delete[]. No entries give null with
// a count of 0, so callers must go by the count before they touch the array.
TQString* toArray(const std::vector<TQString>& entries, long& count) {
    count = static_cast<long>(entries.size());
    if (entries.empty()) return nullptr;
    auto* out = new TQString[entries.size()];
    std::copy(entries.begin(), entries.end(), out);
    return out;
}

// Folds only a to z, so "anna7" becomes "ANNA7" and other bytes stay as they are, whatever the
// locale. Grants to users are written and deleted under this form, so both sides must go through
// here to meet. Null gives an empty string.
std::string upper(const char* text) {
    std::string out(text != nullptr ? text : "");
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Folds the stored ranges into one type each: 150 gives 1, 205 gives 2, and 300 stays 300. It is
// used only when a criterion is read; the write methods store the number of the federated
// attribute unfolded.
short mapDataType(long stored) {
    if (stored >= 100 && stored <= 199) return 1;
    if (stored >= 200 && stored <= 299) return 2;
    return static_cast<short>(stored);
}

// Turns the stored control number back into two flags: 1 is shown but not queried, 2 is queried
// but not shown, and any other value, such as 3, is both. The write methods build the number from
// the same flags, so the two sides must change together.
void setControl(TQSearchCriteria* c, long control) {
    c->setDisplayable(control == 2 ? 0 : 1);
    c->setQueryable(control == 1 ? 0 : 1);
}

}  // namespace

// ---- writing criteria ----

long TQSearchTemplateFed::_getParmFieldId(PTemplateSqlFed& sql, const TQString& name) {
    // A criterion name is a word of type 6, and many templates may use the same text, so the
    // template id narrows the match. The result is 0 when the name is free, which
    // _addParametricCriteria needs and del takes as nothing to delete.
    return sql.number("select fieldid from faparametricfield where templateid = ? and namenlsid in "
                      "(select nlsid from fanlsword where type = 6 and name = ?)",
                      {intId, name});
}

long TQSearchTemplateFed::_getTextFieldId(PTemplateSqlFed& sql, const TQString& name) {
    // Looks only among the text criteria, so a parametric criterion of the same name does not
    // count as a duplicate here.
    return sql.number("select fieldid from fatextfield where templateid = ? and namenlsid in "
                      "(select nlsid from fanlsword where type = 6 and name = ?)",
                      {intId, name});
}

void TQSearchTemplateFed::_addCriteria(PTemplateSqlFed& sql, TQSearchCriteria* criterion) {
    static const char* const FUNCTION = "TQSearchTemplateFed::_addCriteria";
    if (criterion == nullptr) throwUsageError(303, FUNCTION, "");
    TQString entity = criterion->getEntityName();
    // Only a parametric criterion may borrow the template's entity. One that has none after that
    // raises 2121, while a text criterion may go on without an entity.
    if (entity.length() == 0 && criterion->getType() == 1) entity = getEntityName();
    if (entity.length() == 0 && criterion->getType() == 1) vloRaiseFed(2121, {FUNCTION, __LINE__});
    long entityId = 0;
    if (entity.length() != 0) {
        const std::vector<PRowFed> found = sql.rows(
            "select fentityid, type from fafedentity where namenlsid in (select nlsid from fanlsword where name = ?)",
            {entity});
        // Entity id and type come from the first row found; an unknown entity gives 0 for both.
        const long type = found.empty() ? 0 : PTemplateSqlFed::toLong(found[0][1]);
        entityId = found.empty() ? 0 : PTemplateSqlFed::toLong(found[0][0]);
        criterion->setEntityIntId(entityId);
        // A criterion that comes without a type takes that of its entity: with an entity of type 2
        // it goes on as a text criterion. This has to happen before the branches below, which
        // write rows for types 1 and 2 only.
        if (criterion->getType() == 0) criterion->setType(static_cast<short>(type));
    }
    if (criterion->getType() == 1) {
        const TQString own = getEntityName();
        // All parametric criteria of a template share one entity. If the template has none yet,
        // the first criterion sets it, and a later one on another entity is refused with 303.
        if (own.length() != 0 && !(own == entity)) throwUsageError(303, FUNCTION, "");
        setEntityName(entity);
        if (criterion->getAttrName().length() == 0) vloRaiseFed(2122, {FUNCTION, __LINE__});
        // The attribute is looked up within the entity, since several entities may have an
        // attribute of the same name. _addParametricCriteria needs this id for the data type and
        // for the predefined values.
        criterion->setAttrIntId(sql.number("select fattrid from fafedattribute where fentityid = ? and namenlsid in "
                                           "(select nlsid from fanlsword where type = 2 and name = ?)",
                                           {entityId, criterion->getAttrName()}));
        _addParametricCriteria(sql, criterion);
    } else if (criterion->getType() == 2) {
        _addTextCriteria(sql, criterion);
    }
}

void TQSearchTemplateFed::_addParametricCriteria(PTemplateSqlFed& sql, TQSearchCriteria* c) {
    static const char* const FUNCTION = "TQSearchTemplateFed::_addParametricCriteria";
    const TQString name = c->getName();
    if (name.length() == 0) vloRaiseFed(2123, {FUNCTION, __LINE__});
    // Tested inside the caller's transaction, so the name cannot be taken between this test and
    // the insert.
    if (_getParmFieldId(sql, name) != 0) vloRaiseFed(2418, {FUNCTION, __LINE__});
    const long nameWord = _addNLSWord(sql, 6, name, TQString());
    // Control starts at 3, for both queryable and displayable; a criterion that is only shown gets
    // 1, one that is only queried gets 2. setControl reads it back.
    long control = 3;
    if (c->isQueryable() == 0) control = 1;
    if (c->isDisplayable() == 0) control = 2;
    const long attrId = c->getAttrIntId();
    // The data type is that of the federated attribute; whatever the caller set on the criterion
    // is overwritten.
    c->setDataType(static_cast<short>(sql.number("select datatype from fafedattribute where fattrid = ?", {attrId})));
    const long titleWord = _addNLSWord(sql, 12, c->getDisplayName(), TQString());
    // Field ids run through the whole table, not per template: if the highest is 12, the next
    // criterion gets 13 whichever template it belongs to. The lock on the table keeps the number
    // free until the insert.
    const long fieldId = _nextId(sql, "fieldid", "faparametricfield");
    sql.run("insert into faparametricfield values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
            {intId, fieldId, attrId, nameWord, static_cast<long>(c->getDefaultOperator()),
             static_cast<long>(c->getCriteriaPosition()), titleWord, static_cast<long>(c->getDisplayPosition()),
             static_cast<long>(c->getDisplayWidth()), control, static_cast<long>(c->getDataType())});
    // Set before the value rows are written, because _addPredefinedValues reads the field id from
    // the criterion.
    c->setIntId(fieldId);
    long n = 0;
    // getDefaultValues sets n and returns an array that is freed here. Each default is stored as a
    // word of type 11, and the row only refers to it.
    std::unique_ptr<TQString[]> defaults(c->getDefaultValues(n));
    for (long i = 0; i < n; ++i) {
        const long word = _addNLSWord(sql, 11, defaults[i], TQString());
        sql.run("insert into fadefaultvalues values (?, ?, ?)", {intId, fieldId, word});
    }
    std::unique_ptr<short[]> ops(c->getValidOperators(n));
    for (long i = 0; i < n; ++i)
        sql.run("insert into favalidops values (?, ?, ?)", {intId, fieldId, static_cast<long>(ops[i])});
    _addPredefinedValues(sql, c, c->getAttrIntId());
}

void TQSearchTemplateFed::_addPredefinedValues(PTemplateSqlFed& sql, TQSearchCriteria* c, long fedAttrId) {
    static const char* const FUNCTION = "TQSearchTemplateFed::_addPredefinedValues";
    tqCollection* lists = c->getPredefinedValuesI();
    // A criterion without predefined values writes nothing, which lets the callers call this
    // without a test of their own.
    if (lists == nullptr || lists->cardinality() == 0) return;
    std::unique_ptr<tqIterator> it(lists->createIterator());
    while (it->more() != 0) {
        auto* values = static_cast<TQPredefinedValues*>(it->next()->value());
        // Finds the native attribute by entity and attribute name, but only among those mapped to
        // the federated attribute. Values for an attribute that is not mapped to it raise 2412,
        // and the caller's transaction takes back the whole criterion.
        const long entityAttr = sql.number(
            "select entityattrid from fanativeentityattr where entityattrid in (select entityattrid from fafedattrmap "
            "where fattrid = ?) and entitynlsid in (select nlsid from fanlsword where type = 3 and name = ?) and "
            "attrnlsid in (select nlsid from fanlsword where type = 4 and name = ?)",
            {fedAttrId, values->getEntityName(), values->getAttrName()});
        if (entityAttr == 0) vloRaiseFed(2412, {FUNCTION, __LINE__});
        // The collection returned by getValuePairs is freed here, whereas the lists from
        // getPredefinedValuesI stay with the criterion.
        std::unique_ptr<tqCollection> pairs(values->getValuePairs());
        std::unique_ptr<tqIterator> p(pairs->createIterator());
        while (p->more() != 0) {
            auto* pair = static_cast<TQNVPair*>(p->next()->value());
            const TQString value = pair->getValue().toString();
            // Each pair makes one word and one row: the pair's name goes into the word and its
            // value into the row as text. Two lists with 3 and 2 pairs give 5 rows, which
            // _retrievePredefinedValues groups back into 2 lists by the native attribute.
            const long word = _addNLSWord(sql, 11, pair->getName(), TQString());
            sql.run("insert into fapredefinedvalues values (?, ?, ?, ?, ?)",
                    {intId, c->getIntId(), entityAttr, word, value});
        }
    }
}

void TQSearchTemplateFed::_retrievePredefinedValues(PTemplateSqlFed& sql, TQSearchCriteria* c) {
    // One list per native attribute, however many values it has.
    const std::vector<PRowFed> found =
        sql.rows("select entityattrid, predeflistnlsid, predefval from fapredefinedvalues where templateid = ? and "
                 "fieldid = ?",
                 {intId, c->getIntId()});
    // The map sorts by id, so this vector keeps the order in which the attributes first turn up.
    // Rows for attributes 7, 3, 7 give two lists: first 7 with two values, then 3 with one.
    std::vector<long> order;
    std::map<long, std::vector<std::pair<TQString, TQString>>> byAttr;
    for (const PRowFed& r : found) {
        const long id = PTemplateSqlFed::toLong(r[0]);
        // The test must come before the next statement, whose byAttr[id] creates the entry and
        // would make every id look known.
        if (byAttr.find(id) == byAttr.end()) order.push_back(id);
        byAttr[id].emplace_back(sql.text("select name from fanlsword where nlsid = ?", {PTemplateSqlFed::toLong(r[1])}),
                                PTemplateSqlFed::toText(r[2]));
    }
    for (long id : order) {
        const std::vector<PRowFed> ids =
            sql.rows("select entitynlsid, attrnlsid from fanativeentityattr where entityattrid = ?", {id});
        // Both names stay empty when the native attribute is no longer in the catalogue; its
        // values are still listed, under an empty entity and attribute name.
        TQString entity, attr;
        if (!ids.empty()) {
            entity = sql.text("select name from fanlsword where nlsid = ?", {PTemplateSqlFed::toLong(ids[0][0])});
            attr = sql.text("select name from fanlsword where nlsid = ?", {PTemplateSqlFed::toLong(ids[0][1])});
        }
        auto values = std::make_unique<TQPredefinedValues>(entity, attr);
        for (const auto& [name, value] : byAttr[id]) values->addValuePair(name, value);
        // The criterion's collection takes the list as a plain pointer, so the unique_ptr has to
        // let go of it here, or the list would be deleted at the end of the loop body.
        c->getPredefinedValuesI()->addElement(TQAny(static_cast<void*>(values.release())));
    }
}

void TQSearchTemplateFed::_addTextCriteria(PTemplateSqlFed& sql, TQSearchCriteria* c) {
    static const char* const FUNCTION = "TQSearchTemplateFed::_addTextCriteria";
    const TQString name = c->getName();
    if (name.length() == 0) vloRaiseFed(2123, {FUNCTION, __LINE__});
    // The duplicate test covers this template's text criteria and needs the table lock held by the
    // caller, as does the field id below.
    if (_getTextFieldId(sql, name) != 0) vloRaiseFed(2418, {FUNCTION, __LINE__});
    const long nameWord = _addNLSWord(sql, 6, name, TQString());
    const long fieldId = _nextId(sql, "fieldid", "fatextfield");
    // The searched text is stored in the row itself, not as a word. The entity id is the one
    // _addCriteria has just put on the criterion, so this method must not run before that lookup.
    sql.run("insert into fatextfield values (?, ?, ?, ?, ?, 1, 1)",
            {intId, fieldId, nameWord, c->getValue(), c->getEntityIntId()});
    c->setIntId(fieldId);
}

void TQSearchTemplateFed::add(TQSearchCriteria* criterion) {
    static const char* const FUNCTION = "TQSearchTemplateFed::add";
    if (criterion == nullptr) throwUsageError(303, FUNCTION, "");
    // A template not yet stored has no id to write rows under: the
    // criterion is listed, and add() of the template writes it.
    if (intId != 0) {
        PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
        sql.inTransaction({"FANLSWORD", "FAPARAMETRICFIELD", "FATEXTFIELD", "FADEFAULTVALUES", "FAVALIDOPS",
                           "FAPREDEFINEDVALUES"},
                          [&] { _addCriteria(sql, criterion); });
    }
    // From here on the template owns the criterion and deletes it with the list. If the
    // transaction above threw, this line is not reached, and the criterion remains the caller's to
    // free.
    criteria.addElement(TQAny(static_cast<void*>(criterion)));
    ++criteriaCount;
    // Name and type are read after the rows were written, because _addCriteria may have given a
    // criterion of type 0 the type of its entity.
    const TQString name = criterion->getName();
    if (criterion->getType() == 1) parmCriteriaNames.addElement(TQAny(name));
    else if (criterion->getType() == 2) textCriteriaNames.addElement(TQAny(name));
    else if (criterion->getType() == 3) zephCriteriaNames.addElement(TQAny(name));
}

void TQSearchTemplateFed::del(const char* name) {
    static const char* const FUNCTION = "TQSearchTemplateFed::del";
    if (name == nullptr) throwUsageError(303, FUNCTION, "");
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    sql.inTransaction({"FAPARAMETRICFIELD", "FATEXTFIELD"}, [&] {
        // The name is looked up in both tables, so a parametric and a text criterion that share it
        // both lose their row. If neither has it, nothing is deleted and no error is raised.
        const long parm = _getParmFieldId(sql, name);
        if (parm != 0) sql.run("delete from faparametricfield where templateid = ? and fieldid = ?", {intId, parm});
        const long text = _getTextFieldId(sql, name);
        if (text != 0) sql.run("delete from fatextfield where templateid = ? and fieldid = ?", {intId, text});
    });
    // The list in memory changes only after the transaction has ended, so a failure leaves
    // catalogue and list as they were.
    removeCriteria(name);
}

void TQSearchTemplateFed::update(TQSearchCriteria* c) {
    static const char* const FUNCTION = "TQSearchTemplateFed::update";
    // The row is found by template id and field id, so both must be set: the criterion has to come
    // from a stored template, for instance through retrieve or listCriteria. The name only serves
    // to find the listed criterion afterwards; the stored name is not changed.
    if (c == nullptr || intId == 0 || c->getName().length() == 0 || c->getIntId() == 0 || c->getType() == 0)
        throwUsageError(303, FUNCTION, "");
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    const long fieldId = c->getIntId();
    sql.inTransaction(
        {"FANLSWORD", "FAPARAMETRICFIELD", "FATEXTFIELD", "FADEFAULTVALUES", "FAVALIDOPS", "FAPREDEFINEDVALUES"}, [&] {
        if (c->getEntityName().length() == 0) vloRaiseFed(2121, {FUNCTION, __LINE__});
        const std::vector<PRowFed> found = sql.rows(
            "select fentityid, type from fafedentity where namenlsid in (select nlsid from fanlsword where name = ?)",
            {c->getEntityName()});
        const long type = found.empty() ? 0 : PTemplateSqlFed::toLong(found[0][1]);
        if (c->getType() == 1) {
            if (c->getAttrName().length() == 0) vloRaiseFed(2122, {FUNCTION, __LINE__});
            // A parametric criterion needs an entity of type 1 or 5, so naming a text entity of
            // type 2 gives 400. An entity that is not found passes this test.
            if (!found.empty() && type != 1 && type != 5)
                throwUsageError(400, FUNCTION, "");
            const long entityId = found.empty() ? 0 : PTemplateSqlFed::toLong(found[0][0]);
            if (!found.empty()) c->setEntityIntId(entityId);
            const long attrId = sql.number("select fattrid from fafedattribute where fentityid = ? and namenlsid in "
                                           "(select nlsid from fanlsword where type = 2 and name = ?)",
                                           {entityId, c->getAttrName()});
            // An attribute that is not found leaves the id on the criterion as it was.
            if (attrId != 0) c->setAttrIntId(attrId);
            c->setDataType(
                static_cast<short>(sql.number("select datatype from fafedattribute where fattrid = ?", {attrId})));
            long control = 3;
            if (c->isQueryable() == 0) control = 1;
            if (c->isDisplayable() == 0) control = 2;
            // The positions cross over in their names: the criterion's criteria position goes to
            // displayorder and its display position to colpos. _retrieveParmCriteria reads them
            // back the same way, so change both together.
            sql.run("update faparametricfield set fedattrid = ?, defaultop = ?, displayorder = ?, colpos = ?, "
                    "colwidth = ?, control = ?, datatype = ? where templateid = ? and fieldid = ?",
                    {attrId, static_cast<long>(c->getDefaultOperator()), static_cast<long>(c->getCriteriaPosition()),
                     static_cast<long>(c->getDisplayPosition()), static_cast<long>(c->getDisplayWidth()), control,
                     static_cast<long>(c->getDataType()), intId, fieldId});
            // The title's word is renamed in place, which works because _addParametricCriteria
            // gave each criterion a title word of its own.
            sql.run("update fanlsword set name = ? where nlsid in (select coltitlenlsid from faparametricfield "
                    "where templateid = ? and fieldid = ?)",
                    {c->getDisplayName(), intId, fieldId});
            // Default values, operators and predefined values are replaced as a whole: the old
            // rows go first, then the present ones are inserted. Going from three operators to one
            // thus leaves one row, with no need to compare. Inside the transaction, no other
            // connection is left with a criterion half replaced.
            sql.run("delete from fadefaultvalues where templateid = ? and fieldid = ?", {intId, fieldId});
            long n = 0;
            std::unique_ptr<TQString[]> defaults(c->getDefaultValues(n));
            for (long i = 0; i < n; ++i)
                sql.run("insert into fadefaultvalues values (?, ?, ?)",
                        {intId, fieldId, _addNLSWord(sql, 11, defaults[i], TQString())});
            sql.run("delete from favalidops where templateid = ? and fieldid = ?", {intId, fieldId});
            std::unique_ptr<short[]> ops(c->getValidOperators(n));
            for (long i = 0; i < n; ++i)
                sql.run("insert into favalidops values (?, ?, ?)", {intId, fieldId, static_cast<long>(ops[i])});
            sql.run("delete from fapredefinedvalues where templateid = ? and fieldid = ?", {intId, fieldId});
            // Uses the attribute id set further up, so the values are checked against the new
            // attribute if the criterion moved to another one.
            _addPredefinedValues(sql, c, c->getAttrIntId());
        } else if (c->getType() == 2) {
            // A text criterion needs an entity of type 2; as above, one that is not found passes
            // and leaves the entity id unchanged.
            if (!found.empty() && type != 2) throwUsageError(400, FUNCTION, "");
            if (!found.empty()) c->setEntityIntId(PTemplateSqlFed::toLong(found[0][0]));
            sql.run("update fatextfield set searchtext = ?, textentityid = ? where templateid = ? and fieldid = ?",
                    {c->getValue(), c->getEntityIntId(), intId, fieldId});
        }
    });
    // Passes the criterion to the list once the catalogue has it. If its name is listed, the
    // template now owns the object; if not, it stays with the caller.
    updateCriteria(c);
}

// ---- reading criteria ----

TQSearchCriteria* TQSearchTemplateFed::_retrieveParmCriteria(PTemplateSqlFed& sql, const TQString& name) {
    const std::vector<PRowFed> found = sql.rows(
        "select fieldid, fedattrid, defaultop, displayorder, coltitlenlsid, colpos, colwidth, control, datatype "
        "from faparametricfield where templateid = ? and namenlsid in (select nlsid from fanlsword where type = 6 "
        "and name = ?)",
        {intId, name});
    // Held by unique_ptr until the end, so a query that throws half way does not leak the
    // criterion; release then hands it to the caller.
    auto c = std::make_unique<TQSearchCriteria>();
    c->setName(name);
    c->setType(1);
    // A name without a row still gives a criterion, with name and type but none of the stored
    // settings, so callers need no null check.
    if (found.empty()) return c.release();
    const PRowFed& r = found[0];
    // The indexes follow the select list: 0 field id, 1 attribute id, 2 operator, 3 criteria
    // position, 4 title word, 5 display position, 6 width, 7 control, 8 data type. A column added
    // to the select must go at its end or shift these.
    auto at = [&](int i) { return PTemplateSqlFed::toLong(r[static_cast<size_t>(i)]); };
    const long fieldId = at(0);
    c->setIntId(fieldId);
    c->setDefaultOperator(static_cast<short>(at(2)));
    c->setCriteriaPosition(static_cast<short>(at(3)));
    c->setDisplayPosition(static_cast<short>(at(5)));
    c->setDisplayWidth(static_cast<short>(at(6)));
    setControl(c.get(), at(7));
    c->setDataType(mapDataType(at(8)));
    c->setAttrIntId(at(1));
    // Attribute and entity name are both derived from the stored attribute id; the row itself
    // holds neither.
    c->setAttrName(sql.text("select name from fanlsword where nlsid in (select namenlsid from fafedattribute where "
                            "fattrid = ?)",
                            {at(1)}));
    c->setEntityName(sql.text("select name from fanlsword where nlsid in (select namenlsid from fafedentity where "
                              "fentityid in (select fentityid from fafedattribute where fattrid = ?))",
                              {at(1)}));
    c->setDisplayName(sql.text("select name from fanlsword where nlsid = ?", {at(4)}));
    std::vector<short> ops;
    for (const PRowFed& o :
         sql.rows("select operid from favalidops where templateid = ? and fieldid = ?", {intId, fieldId}))
        ops.push_back(static_cast<short>(PTemplateSqlFed::toLong(o[0])));
    // The arrays passed here and to setDefaultValues live only until this method returns.
    if (!ops.empty()) c->setValidOperators(ops.data(), static_cast<long>(ops.size()));
    const std::vector<TQString> defaults =
        sql.texts("select name from fanlsword where nlsid in (select valuenlsid from fadefaultvalues where "
                  "templateid = ? and fieldid = ?)",
                  {intId, fieldId});
    if (!defaults.empty()) c->setDefaultValues(defaults.data(), static_cast<long>(defaults.size()));
    // Needs the field id already set on the criterion, as it selects the value rows by it.
    _retrievePredefinedValues(sql, c.get());
    return c.release();
}

TQSearchCriteria* TQSearchTemplateFed::_retrieveTextCriteria(PTemplateSqlFed& sql, const TQString& name) {
    auto c = std::make_unique<TQSearchCriteria>();
    c->setName(name);
    const std::vector<PRowFed> found = sql.rows(
        "select fieldid, searchtext, textentityid from fatextfield where templateid = ? and namenlsid in "
        "(select nlsid from fanlsword where type = 6 and name = ?)",
        {intId, name});
    if (!found.empty()) {
        c->setIntId(PTemplateSqlFed::toLong(found[0][0]));
        const TQString value = PTemplateSqlFed::toText(found[0][1]);
        if (value.length() != 0) c->setValue(value);
        c->setEntityIntId(PTemplateSqlFed::toLong(found[0][2]));
    }
    c->setType(2);
    // The entity's name is read through its id, and an id that leads to no word leaves the
    // criterion without an entity name.
    if (c->getEntityIntId() != 0) {
        const std::vector<TQString> entity = sql.texts(
            "select name from fanlsword where nlsid in (select namenlsid from fafedentity where fentityid = ?)",
            {c->getEntityIntId()});
        if (!entity.empty()) c->setEntityName(entity[0]);
    }
    // Comes from this template object and not from the criterion's row, so the template must have
    // been retrieved, or the name set, for the criterion to carry it.
    if (associatedEntityName.length() != 0) c->setAssociatedEntityName(associatedEntityName);
    return c.release();
}

TQSearchCriteria* TQSearchTemplateFed::retrieve(const char* name) {
    static const char* const FUNCTION = "TQSearchTemplateFed::retrieve";
    if (name == nullptr) return nullptr;
    long n = 0;
    // Reads the names from the catalogue, not from memory, and refreshes the cached parametric
    // names on the way. Parametric names are tried first, so when a text criterion has the same
    // name, the parametric one is returned.
    std::unique_ptr<TQString[]> parm(listParmCriteriaNames(n));
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    for (long i = 0; i < n; ++i)
        if (parm[i] == name) {
            TQSearchCriteria* c = _retrieveParmCriteria(sql, name);
            // The template takes over the entity of the criterion it has read; a text criterion
            // does not change it.
            setEntityName(c->getEntityName());
            sql.commit();
            return c;
        }
    std::unique_ptr<TQString[]> text(listTextCriteriaNames(n));
    for (long i = 0; i < n; ++i)
        if (text[i] == name) {
            TQSearchCriteria* c = _retrieveTextCriteria(sql, name);
            sql.commit();
            return c;
        }
    // An unknown name is no error: the caller gets null. A criterion that is returned is a new
    // object outside the template's list, and the caller must free it or hand it over.
    return nullptr;
}

tqCollection* TQSearchTemplateFed::listCriteria() {
    static const char* const FUNCTION = "TQSearchTemplateFed::listCriteria";
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    auto result = std::make_unique<TQSequentialCollection>();
    // Read everything first: the listed criteria are replaced only when the
    // catalogue answered.
    std::vector<std::unique_ptr<TQSearchCriteria>> read;
    // Names are read first and each criterion then by its name, in criteria position order with
    // the field id to settle ties, so the order is the same on every call.
    for (const TQString& name :
         sql.texts("select w.name from faparametricfield p, fanlsword w where p.templateid = ? and "
                   "p.namenlsid = w.nlsid and w.languagecode = 'ENU' order by p.displayorder, p.fieldid",
                   {intId}))
        read.emplace_back(_retrieveParmCriteria(sql, name));
    // Marks where the text criteria begin: with 3 parametric and 2 text criteria, entries 0 to 2
    // are parametric, and 3 and 4 are text.
    const size_t parmCount = read.size();
    for (const TQString& name :
         sql.texts("select w.name from fatextfield t, fanlsword w where t.templateid = ? and t.namenlsid = w.nlsid "
                   "and w.languagecode = 'ENU' order by t.fieldid",
                   {intId}))
        read.emplace_back(_retrieveTextCriteria(sql, name));
    sql.commit();
    // Deletes the criteria listed so far, so pointers from an earlier listCriteria or getCriteria
    // are dead after this call, and settings changed on them in memory but not written by update
    // are lost.
    _clearCriteria();
    for (size_t i = 0; i < read.size(); ++i) {
        TQSearchCriteria* c = read[i].release();
        if (i < parmCount) {
            parmCriteriaNames.addElement(TQAny(c->getName()));
            setEntityName(c->getEntityName());
        } else {
            textCriteriaNames.addElement(TQAny(c->getName()));
        }
        criteria.addElement(TQAny(static_cast<void*>(c)));
        ++criteriaCount;
        // The result holds the same pointers as the template's own list. The caller frees the
        // collection but must not delete the criteria in it.
        result->addElement(TQAny(static_cast<void*>(c)));
    }
    return result.release();
}

// ---- in-memory list ----

void TQSearchTemplateFed::addCriteria(TQSearchCriteria* criterion) {
    // A name that is already listed is ignored without a word, and the criterion then stays the
    // caller's; otherwise the template owns it from here on. Nothing is written to the catalogue.
    if (criterion == nullptr || getCriteria(criterion->getName()) != nullptr) return;
    criteria.addElement(TQAny(static_cast<void*>(criterion)));
    ++criteriaCount;
    if (criterion->getType() == 1) parmCriteriaNames.addElement(TQAny(criterion->getName()));
    else if (criterion->getType() == 2) textCriteriaNames.addElement(TQAny(criterion->getName()));
}

void TQSearchTemplateFed::removeCriteria(const char* name) {
    if (name == nullptr) return;
    std::vector<TQSearchCriteria*> all = listed(criteria);
    auto found = std::find_if(all.begin(), all.end(), [&](TQSearchCriteria* c) { return c->getName() == name; });
    if (found != all.end()) {
        // The name is compared again further down, after this delete, so the argument must not
        // point into the criterion being removed.
        delete *found;
        all.erase(found);
        --criteriaCount;
    }
    criteria.removeAllElements();
    for (TQSearchCriteria* c : all) criteria.addElement(TQAny(static_cast<void*>(c)));
    // Drops the first entry with this name and tells whether there was one. It works on the name
    // lists even if no criterion was found above, because the name listings refill these lists
    // from the catalogue without loading the criteria.
    auto dropFirst = [&](TQSequentialCollection& list) {
        std::vector<TQString> entries = names(list);
        auto at = std::find_if(entries.begin(), entries.end(), [&](const TQString& e) { return e == name; });
        if (at == entries.end()) return false;
        entries.erase(at);
        refill(list, entries);
        return true;
    };
    // One call removes one name: the text list is touched only if the parametric list did not have
    // it.
    if (!dropFirst(parmCriteriaNames)) dropFirst(textCriteriaNames);
}

void TQSearchTemplateFed::updateCriteria(TQSearchCriteria* criterion) {
    if (criterion == nullptr) return;
    std::vector<TQSearchCriteria*> all = listed(criteria);
    const TQString name = criterion->getName();
    auto found = std::find_if(all.begin(), all.end(), [&](TQSearchCriteria* c) { return c->getName() == name; });
    if (found == all.end()) return;
    // Passing the listed object itself is allowed and is the usual case after getCriteria;
    // deleting it then would leave a dead pointer in the list. Any other object replaces the old
    // one at the same position and now belongs to the template.
    if (*found != criterion) delete *found;
    *found = criterion;
    criteria.removeAllElements();
    for (TQSearchCriteria* c : all) criteria.addElement(TQAny(static_cast<void*>(c)));
}

TQSearchCriteria* TQSearchTemplateFed::getCriteria(const char* name) {
    if (name == nullptr) return nullptr;
    // Answers the first match in list order. The criterion stays owned by the template and is
    // valid until it is removed, replaced or the list is read again.
    for (TQSearchCriteria* c : listed(criteria))
        if (c->getName() == name) return c;
    return nullptr;
}

// ---- name listings ----

TQString* TQSearchTemplateFed::_countedListing(const char* countSql, const char* listSql, long id,
                                              TQSequentialCollection* cache, long& count) {
    static const char* const FUNCTION = "TQSearchTemplateFed::listNames";
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    // Both statements get the id as their one bound value, so each must contain exactly one
    // parameter marker.
    const long n = sql.number(countSql, {id});
    if (n < 1) {
        sql.commit();
        count = 0;
        return nullptr;
    }
    std::vector<TQString> entries = sql.texts(listSql, {id});
    // Makes the array exactly as long as the count: if 3 rows are counted but only 2 have a word
    // in the listed language, the third entry is an empty text.
    entries.resize(static_cast<size_t>(n));
    sql.commit();
    // The cache is refilled only after both reads have succeeded, so an error leaves the old names
    // in it.
    if (cache != nullptr) refill(*cache, entries);
    return toArray(entries, count);
}

TQString* TQSearchTemplateFed::listParmCriteriaNames(long& count) {
    // Counts the field rows alone, while the list joins them with their words. The order is the
    // one listCriteria uses, so names and criteria match by position.
    return _countedListing("select count(*) from faparametricfield where templateid = ?",
                           "select w.name from fanlsword w, faparametricfield p where w.nlsid = p.namenlsid and "
                           "p.templateid = ? and w.languagecode = 'ENU' order by p.displayorder, p.fieldid",
                           intId, &parmCriteriaNames, count);
}

TQString* TQSearchTemplateFed::listTextCriteriaNames(long& count) {
    // Count and list share one join and one language condition, so they cover the same rows. The
    // names come without a fixed order.
    return _countedListing("select count(*) from fanlsword w, fatextfield t where w.nlsid = t.namenlsid and "
                           "t.templateid = ? and w.languagecode = 'ENU'",
                           "select w.name from fanlsword w, fatextfield t where w.nlsid = t.namenlsid and "
                           "t.templateid = ? and w.languagecode = 'ENU'",
                           intId, &textCriteriaNames, count);
}

TQString* TQSearchTemplateFed::listZEPHCriteriaNames(long& count) {
    // No such criteria are read from the catalogue; the empty answer lets listCriteriaNames treat
    // all three kinds alike.
    count = 0;
    return nullptr;
}

TQString* TQSearchTemplateFed::listDisplayNames(long& count) {
    // A column position above 0 means that the criterion is shown as a result column. The title is
    // fetched by an inner select, so a field without a title word still gives a row and the
    // following titles do not move up; min makes sure that the inner select gives one value.
    return _countedListing("select count(*) from faparametricfield where templateid = ? and colpos > 0",
                           "select (select min(w.name) from fanlsword w where w.nlsid = p.coltitlenlsid and "
                           "w.languagecode = 'ENU') from faparametricfield p where p.templateid = ? and p.colpos > 0 "
                           "order by p.colpos",
                           intId, &displayNames, count);
}

TQString* TQSearchTemplateFed::listAttrDisplayNames(long& count) {
    // Selects and sorts the same rows as listDisplayNames, but names the federated attribute. With
    // distinct column positions, entry i of both arrays therefore describes the same column.
    return _countedListing("select count(*) from faparametricfield where templateid = ? and colpos > 0",
                           "select (select min(w.name) from fanlsword w, fafedattribute a where a.fattrid = "
                           "p.fedattrid and w.nlsid = a.namenlsid) from faparametricfield p where p.templateid = ? "
                           "and p.colpos > 0 order by p.colpos",
                           intId, &attrDisplayNames, count);
}

TQString* TQSearchTemplateFed::listAllAttrDisplayNames(long& count) {
    // Includes the criteria without a column; sorted by position, those at 0 come before the shown
    // ones.
    return _countedListing("select count(*) from faparametricfield where templateid = ?",
                           "select (select min(w.name) from fanlsword w, fafedattribute a where a.fattrid = "
                           "p.fedattrid and w.nlsid = a.namenlsid) from faparametricfield p where p.templateid = ? "
                           "order by p.colpos",
                           intId, &allAttrDisplayNames, count);
}

TQString* TQSearchTemplateFed::listSearchableCriteriaNames(long& count) {
    static const char* const FUNCTION = "TQSearchTemplateFed::listSearchableCriteriaNames";
    std::vector<TQString> entries;
    {
        PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
        // Control 2 and 3 are the values for criteria that can be queried; 1 is shown only and
        // left out.
        entries = sql.texts("select (select min(w.name) from fanlsword w where w.nlsid = p.namenlsid and "
                            "w.languagecode = 'ENU') from faparametricfield p where p.templateid = ? and "
                            "p.control in (2, 3) order by p.displayorder",
                            {intId});
        // The block ends the helper's life here, before listTextCriteriaNames opens one of its own
        // on the same datastore.
        sql.commit();
    }
    long t = 0;
    std::unique_ptr<TQString[]> text(listTextCriteriaNames(t));
    // Text criteria have no such flag that is tested here, so all of them follow after the
    // parametric ones.
    for (long i = 0; i < t; ++i) entries.push_back(text[i]);
    return toArray(entries, count);
}

TQString* TQSearchTemplateFed::listCriteriaNames(long& count) {
    long p = 0, t = 0, z = 0;
    std::unique_ptr<TQString[]> parm(listParmCriteriaNames(p));
    std::unique_ptr<TQString[]> text(listTextCriteriaNames(t));
    std::unique_ptr<TQString[]> zeph(listZEPHCriteriaNames(z));
    // The arrays are joined in the order parametric, text, zeph: counts of 2, 1 and 0 give 3
    // names, with the text name at index 2. Without criteria the result is an array of length 0
    // and not null, so the caller must free it in that case too.
    count = p + t + z;
    auto* out = new TQString[static_cast<size_t>(count)];
    long at = 0;
    for (long i = 0; i < p; ++i) out[at++] = parm[i];
    for (long i = 0; i < t; ++i) out[at++] = text[i];
    for (long i = 0; i < z; ++i) out[at++] = zeph[i];
    return out;
}

// ---- access list ----

void TQSearchTemplateFed::addUser(const char* user, short access) {
    static const char* const FUNCTION = "TQSearchTemplateFed::addUser";
    if (user == nullptr || *user == '\0') throwUsageError(303, FUNCTION, "");
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    _checkVisible(sql, FUNCTION);
    const std::string key = upper(user);
    sql.inTransaction({"FAGROUPTEMPLATE"}, [&] {
        // The catalogue decides whether the grant exists, not the list of
        // this object, which another object's grants never reach.
        if (sql.number("select count(*) from fagrouptemplate where templateid = ? and usertype = 1 and ugid = ?",
                       {intId, key}) == 0)
            sql.run("insert into fagrouptemplate values (?, ?, 1, ?)", {key, intId, static_cast<long>(access)});
    });
    // The list in memory follows only after the commit and takes the upper-case form, so adding
    // "anna" and then "ANNA" leaves one entry.
    for (const TQString& u : names(users))
        if (u == key.c_str()) return;
    users.addElement(TQAny(TQString(key.c_str())));
}

void TQSearchTemplateFed::addGroup(const char* group, short access) {
    static const char* const FUNCTION = "TQSearchTemplateFed::addGroup";
    if (group == nullptr || *group == '\0') throwUsageError(303, FUNCTION, "");
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    _checkVisible(sql, FUNCTION);
    sql.inTransaction({"FAGROUPTEMPLATE"}, [&] {
        // Grants store the group's id and not its name, so the name is resolved first, exactly as
        // written and without the upper-case folding used for users. An unknown group raises 2404
        // and nothing is written.
        const std::vector<TQString> ids = sql.texts(
            "select ugroupid from fausergroups where ugroupnlsid in (select nlsid from fanlsword where type = 10 and "
            "name = ?)",
            {group});
        if (ids.empty()) vloRaiseFed(2404, {FUNCTION, __LINE__});
        if (sql.number("select count(*) from fagrouptemplate where templateid = ? and usertype = 2 and ugid = ?",
                       {intId, ids[0]}) == 0)
            sql.run("insert into fagrouptemplate values (?, ?, 2, ?)", {ids[0], intId, static_cast<long>(access)});
    });
    for (const TQString& g : names(groups))
        if (g == group) return;
    // The list keeps the name and not the id, the same form listGroups puts there.
    groups.addElement(TQAny(TQString(group)));
}

void TQSearchTemplateFed::removeUser(const char* user) {
    static const char* const FUNCTION = "TQSearchTemplateFed::removeUser";
    if (user == nullptr) throwUsageError(303, FUNCTION, "");
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    _checkVisible(sql, FUNCTION);
    const std::string key = upper(user);
    sql.inTransaction({"FAGROUPTEMPLATE"}, [&] {
        // Revoking a grant that does not exist deletes no row and is no error.
        sql.run("delete from fagrouptemplate where usertype = 1 and ugid = ? and templateid = ?", {key, intId});
    });
    // Rebuilds the list without the user, and only if the user was in it; the cached list may well
    // lack a user whose grant came through another object.
    std::vector<TQString> entries = names(users);
    auto at = std::find_if(entries.begin(), entries.end(), [&](const TQString& e) { return e == key.c_str(); });
    if (at != entries.end()) {
        entries.erase(at);
        refill(users, entries);
    }
}

void TQSearchTemplateFed::removeGroup(const char* group) {
    static const char* const FUNCTION = "TQSearchTemplateFed::removeGroup";
    if (group == nullptr) throwUsageError(303, FUNCTION, "");
    PTemplateSqlFed sql(needDatastore(this, FUNCTION), FUNCTION);
    _checkVisible(sql, FUNCTION);
    sql.inTransaction({"FAGROUPTEMPLATE"}, [&] {
        // The name is resolved within the delete, so an unknown group matches no row and passes
        // silently, where addGroup raises an error.
        sql.run("delete from fagrouptemplate where usertype = 2 and templateid = ? and ugid in (select ugroupid from "
                "fausergroups where ugroupnlsid in (select nlsid from fanlsword where type = 10 and name = ?))",
                {intId, group});
    });
    std::vector<TQString> entries = names(groups);
    auto at = std::find_if(entries.begin(), entries.end(), [&](const TQString& e) { return e == group; });
    if (at != entries.end()) {
        entries.erase(at);
        refill(groups, entries);
    }
}

TQString* TQSearchTemplateFed::listUsers(long& count) {
    // The names come back in the upper-case form in which addUser stored them, sorted, and replace
    // the cached list when there are any.
    return _countedListing("select count(*) from fagrouptemplate where templateid = ? and usertype = 1",
                           "select ugid from fagrouptemplate where templateid = ? and usertype = 1 order by ugid",
                           intId, &users, count);
}

TQString* TQSearchTemplateFed::listGroups(long& count) {
    // The grants hold group ids, so both statements go from the grant to the group and on to its
    // word of type 10. A grant whose group no longer exists is neither counted nor listed.
    return _countedListing(
        "select count(*) from fanlsword where type = 10 and nlsid in (select ugroupnlsid from fausergroups where "
        "ugroupid in (select ugid from fagrouptemplate where templateid = ? and usertype = 2))",
        "select name from fanlsword where type = 10 and nlsid in (select ugroupnlsid from fausergroups where "
        "ugroupid in (select ugid from fagrouptemplate where templateid = ? and usertype = 2)) order by name",
        intId, &groups, count);
}
