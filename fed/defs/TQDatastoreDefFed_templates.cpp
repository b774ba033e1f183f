// The search templates of the federated datastore: listed and handed out
// to the user who may see them, read with bound statements.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PTemplateSqlFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreDefFed.h"
#include "TQException.h"
#include "TQSearchTemplateFed.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

tqSearchTemplate* TQDatastoreDefFed::createSearchTemplate() { return new TQSearchTemplateFed(getDatastore()); }

tqSearchTemplate* TQDatastoreDefFed::getSearchTemplate(const char* name) {
    if (name == nullptr || *name == '\0')
        throwUsageError(303, "TQDatastoreDefFed::getSearchTemplate", "");
    // The template's own retrieval checks visibility and reads the row; a
    // name not visible and a name not stored answer alike.
    auto result = std::make_unique<TQSearchTemplateFed>(getDatastore());
    // The name has to be set before retrieve, which looks the template up by it. If retrieve
    // raises, the unique_ptr frees the new template.
    result->setName(name);
    result->retrieve();
    return result.release();
}

TQString* TQDatastoreDefFed::listSearchTemplateNames(long& count) {
    count = 0;
    PTemplateSqlFed sql(getDatastore(), "TQDatastoreDefFed::listSearchTemplateNames");
    const std::vector<TQString> names = visibleTemplateNames(getDatastore(), sql);
    // No visible template gives a null array, with count still 0 from above.
    if (names.empty()) return nullptr;
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    count = static_cast<long>(names.size());
    return out;
}

tqCollection* TQDatastoreDefFed::listSearchTemplates() {
    PTemplateSqlFed sql(getDatastore(), "TQDatastoreDefFed::listSearchTemplates");
    auto collection = std::make_unique<TQSequentialCollection>();
    // Owns the templates until the last row has been read. If a later row or the commit raises,
    // the vector frees them; the collection, which takes raw pointers, is filled only afterwards.
    std::vector<std::unique_ptr<TQSearchTemplateFed>> built;
    try {
        // A set, because each stored template below is tested against it.
        std::set<std::string> visible;
        for (const TQString& name : visibleTemplateNames(getDatastore(), sql))
            visible.insert(static_cast<const char*>(name));
        // A user who may see nothing gets an empty collection without the two larger reads.
        if (visible.empty()) return collection.release();
        // Entity and folder names are fetched in one read and looked up by nlsid, instead of one
        // query per template and column. emplace keeps the first word when an nlsid comes more
        // than once.
        std::map<long, TQString> words;
        for (const PRowFed& row :
             sql.rows("select nlsid, name from fanlsword where type in (1, 11) and languagecode = 'ENU'"))
            words.emplace(PTemplateSqlFed::toLong(row[0]), PTemplateSqlFed::toText(row[1]));
        // An id without a matching word gives an empty name, so the template is still listed.
        auto word = [&](const std::optional<std::string>& id) {
            auto at = words.find(PTemplateSqlFed::toLong(id));
            return at == words.end() ? TQString() : at->second;
        };
        std::set<long> seen;
        for (const PRowFed& r :
             sql.rows("select b.name, a.templateid, a.fedentitynlsid, a.dfldrnlsid, a.stextwildcard, a.mtextwildcard, "
                      "a.parmwildcard, a.control, a.fedassocentitynlsid, b.description from fatemplate a, fanlsword b "
                      "where b.type = 5 and b.languagecode = 'ENU' and a.nlsid = b.nlsid order by a.templateid")) {
            // Rows without a name are skipped too, since visibility is decided by name.
            if (!r[0].has_value() || visible.count(*r[0]) == 0) continue;
            const long id = PTemplateSqlFed::toLong(r[1]);
            // One template per stored template, however many words its
            // name has.
            if (!seen.insert(id).second) continue;
            auto t = std::make_unique<TQSearchTemplateFed>(getDatastore());
            t->setIntId(id);
            t->setName(r[0]->c_str());
            t->setEntityName(word(r[2]));
            t->setFolderName(word(r[3]));
            t->setTextSingleCharWildcard(PTemplateSqlFed::toText(r[4]));
            t->setTextMultiCharWildcard(PTemplateSqlFed::toText(r[5]));
            t->setParmWildcard(PTemplateSqlFed::toText(r[6]));
            const long control = PTemplateSqlFed::toLong(r[7]);
            // control packs two groups of switches. The value 37 is 1 + 4 + 32, so it sets
            // parametric operators 1 and 4 here and server participation 32 in the next loop. The
            // setters are called once per bit that is set.
            for (short bit : {1, 2, 4})
                if ((control & bit) != 0) t->setParametricOp(bit);
            for (short bit : {8, 16, 32})
                if ((control & bit) != 0) t->setServerParticipation(bit);
            t->setAssociatedEntityName(word(r[8]));
            t->setDescription(PTemplateSqlFed::toText(r[9]));
            built.push_back(std::move(t));
        }
        sql.commit();
    } catch (TQException& e) {
        // Adds this method to the exception's locations and passes the same exception on.
        e.addLocation(vloLocation("TQDatastoreDefFed::listSearchTemplates"));
        throw;
    }
    // release hands each template over to the collection as an untyped pointer.
    for (auto& t : built) collection->addElement(TQAny(static_cast<void*>(t.release())));
    return collection.release();
}
