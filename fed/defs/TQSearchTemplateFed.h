#pragma once
// A search template of the federated datastore: a named, stored query form
// over one federated entity - its parametric and text criteria, the
// operator that joins them, wildcards, a display folder, options, and the
// users and groups who may see it. The template owns the criteria it
// lists. Every catalogue statement binds its values; each operation that
// writes runs as one transaction under the locks of the tables it writes,
// so ids taken as MAX + 1 stay its own and a failure leaves nothing.
#include <vector>

#include "TQSequentialCollection.h"
#include "TQString.h"
#include "tqSearchTemplate.h"
#include "vloexport.h"

class PTemplateSqlFed;
class TQNVPair;
class TQQTerm;
class tqQuery;

class VLO_EXPORT TQSearchTemplateFed : public tqSearchTemplate {
public:
    TQSearchTemplateFed();
    explicit TQSearchTemplateFed(tqDatastore* datastore);
    ~TQSearchTemplateFed() override;

    short getId() override;
    void setId(short id) override;
    // Writes the criterion's rows when the template is stored (id not 0)
    // and lists it; a template not yet stored only lists it, and add()
    // writes it.
    void add(TQSearchCriteria* criteria) override;
    void add() override;
    void del(const char* name) override;
    void del() override;
    void update(TQSearchCriteria* criteria) override;
    void update() override;
    TQSearchCriteria* retrieve(const char* name) override;
    void retrieve() override;
    void addCriteria(TQSearchCriteria* criteria) override;
    void removeCriteria(const char* name) override;
    void updateCriteria(TQSearchCriteria* criteria) override;
    TQSearchCriteria* getCriteria(const char* name) override;
    tqCollection* listCriteria() override;
    TQString* listCriteriaNames(long& count) override;
    TQString* listDisplayNames(long& count) override;
    void setParametricOp(short op) override;
    short getParametricOp() override;
    long* getSortOrders(long& count) override;
    void setSortOrders(long* orders, long count) override;
    // Granting and revoking need the visibility the template's own
    // operations need.
    void addUser(const char* user, short access) override;
    void addGroup(const char* group, short access) override;
    void removeUser(const char* user) override;
    void removeGroup(const char* group) override;
    TQString* listUsers(long& count) override;
    TQString* listGroups(long& count) override;
    TQCQExpr* createQueryExpr() override;

    virtual TQString* listTextCriteriaNames(long& count);
    virtual TQString* listParmCriteriaNames(long& count);
    virtual TQString* listZEPHCriteriaNames(long& count);
    virtual TQString* listAttrDisplayNames(long& count);
    virtual TQString* listAllAttrDisplayNames(long& count);
    virtual TQString* listSearchableCriteriaNames(long& count);
    virtual tqQuery* createQuery();
    // One expression per schema mapping of the entity on the server.
    virtual TQCQExpr** createQueryExpr(const char* serverName, long& count);
    virtual TQString getAssocFedEntity(const char* textEntityName);
    virtual TQString getAssocFedTextEntity(const char* fedEntityName);
    virtual void setAssociatedEntityName(const char* name);
    virtual TQString getAssociatedEntityName();

    short getGlobalOp();
    void setGlobalOp(short op);
    TQString getFolderName();
    void setFolderName(const char* name);
    TQString getTextSingleCharWildcard();
    void setTextSingleCharWildcard(const char* wildcard);
    TQString getTextMultiCharWildcard();
    void setTextMultiCharWildcard(const char* wildcard);
    TQString getParmWildcard();
    void setParmWildcard(const char* wildcard);
    short getServerParticipation();
    void setServerParticipation(short participation);
    long getIntId();
    void setIntId(long id);

    long optionCount();
    TQNVPair* getOptionList(long& count);
    void setOptionList(const TQNVPair* list, long count);
    TQNVPair* getOption(long index);
    TQNVPair* getOption(const char* name);
    void setOption(long index, const TQNVPair& pair);
    long setOption(const char* name, const TQAny& value);
    void removeOption(long index);
    void removeOption(const char* name);

private:
    TQSearchTemplateFed(const TQSearchTemplateFed&) = delete;
    TQSearchTemplateFed& operator=(const TQSearchTemplateFed&) = delete;

    // The names of the templates the user may see; every name for an
    // administrator is answered by `isAdmin` instead.
    bool _isVisible(PTemplateSqlFed& sql, const TQString& name);
    void _checkVisible(PTemplateSqlFed& sql, const char* function);
    long _getTemplateId(PTemplateSqlFed& sql, const TQString& name);
    long _getParmFieldId(PTemplateSqlFed& sql, const TQString& name);
    long _getTextFieldId(PTemplateSqlFed& sql, const TQString& name);
    long _addNLSWord(PTemplateSqlFed& sql, int type, const TQString& name, const TQString& description);
    long _nextId(PTemplateSqlFed& sql, const char* column, const char* table);
    // Writes the rows of one criterion under the current template id.
    void _addCriteria(PTemplateSqlFed& sql, TQSearchCriteria* criterion);
    void _addParametricCriteria(PTemplateSqlFed& sql, TQSearchCriteria* criterion);
    void _addTextCriteria(PTemplateSqlFed& sql, TQSearchCriteria* criterion);
    // The criterion's predefined value lists: written per value, replaced,
    // or read back as one list per native attribute.
    void _addPredefinedValues(PTemplateSqlFed& sql, TQSearchCriteria* criterion, long fedAttrId);
    void _retrievePredefinedValues(PTemplateSqlFed& sql, TQSearchCriteria* criterion);
    TQSearchCriteria* _retrieveParmCriteria(PTemplateSqlFed& sql, const TQString& name);
    TQSearchCriteria* _retrieveTextCriteria(PTemplateSqlFed& sql, const TQString& name);
    TQString* _countedListing(const char* countSql, const char* listSql, long id, TQSequentialCollection* cache,
                              long& count);
    void _clearCriteria();
    TQQTerm* _attributeTerm(TQSearchCriteria* criterion, char wildcard, bool forMember);

    TQString folderName;
    TQString textSingleCharWildcard;
    TQString textMultiCharWildcard;
    TQString parmWildcard;
    TQString associatedEntityName;
    long* sortOrders = nullptr;
    long sortOrderCount = 0;
    short globalOp = 1;
    long criteriaCount = 0;
    short serverParticipation = 8;
    std::vector<TQNVPair*>* options = nullptr;
    TQSequentialCollection criteria;
    TQSequentialCollection parmCriteriaNames;
    TQSequentialCollection textCriteriaNames;
    TQSequentialCollection zephCriteriaNames;
    TQSequentialCollection displayNames;
    TQSequentialCollection users;
    TQSequentialCollection groups;
    TQSequentialCollection attrDisplayNames;
    TQSequentialCollection allAttrDisplayNames;
    long intId = 0;
};
