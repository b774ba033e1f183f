#pragma once
#include <cstdint>

#include "TQSequentialCollection.h"
#include "TQString.h"
#include "vloexport.h"

class TQPredefinedValues;
class tqCollection;

// One criterion of a search template: which attribute of which entity it
// searches, how a search form shows it, the operators it allows and the one
// chosen, its default values, the values entered, and its lists of
// predefined values. A plain value class; it owns its arrays and its
// predefined-value lists.
//
// The identifiers are 32-bit fields read and written in two widths: the
// short forms store the sign-extended value and return the low 16 bits.
class VLO_EXPORT TQSearchCriteria {
public:
    TQSearchCriteria();
    // Either name null raises 303.
    TQSearchCriteria(const char* entityName, const char* attrName);
    virtual ~TQSearchCriteria();

    TQString getName();
    // A null name keeps the one held.
    void setName(const char* name);
    TQString getDisplayName();
    // A null name raises 303.
    void setDisplayName(const char* name);
    TQString getEntityName();
    void setEntityName(const char* name);
    TQString getAssociatedEntityName();
    void setAssociatedEntityName(const char* name);
    TQString getAttrName();
    void setAttrName(const char* name);

    short getId();
    void setId(short id);
    long getIntId();
    void setIntId(long id);
    short getEntityId();
    void setEntityId(short id);
    long getEntityIntId();
    void setEntityIntId(long id);
    short getAttrId();
    void setAttrId(short id);
    long getAttrIntId();
    void setAttrIntId(long id);

    short getOperator();
    void setOperator(short op);
    short getDefaultOperator();
    void setDefaultOperator(short op);
    short getDisplayPosition();
    void setDisplayPosition(short position);
    short getDisplayWidth();
    void setDisplayWidth(short width);
    short getCriteriaPosition();
    void setCriteriaPosition(short position);
    int isQueryable();
    void setQueryable(int flag);
    int isDisplayable();
    void setDisplayable(int flag);
    short getType();
    void setType(short type);
    short getDataType();
    void setDataType(short type);

    // The array setters copy `n` entries; a null array or a negative count
    // raises 303 (and so does a count of 0 for setValues). The getters hand
    // out new arrays (delete[]), null with n = 0 when there is nothing.
    void setValidOperators(short* ops, long n);
    short* getValidOperators(long& n);
    void setDefaultValues(const TQString* vals, long n);
    TQString* getDefaultValues(long& n);
    void setValue(const char* value);
    void setValues(const TQString* vals, long n);
    TQString getValue();
    TQString* getValues(long& n);
    int hasMultiValues();
    // An operator is chosen and values were stored.
    int isSet();
    // Character-string, date, time and timestamp values are written in quotes.
    int isQuoteNeeded();

    // Takes the list over; one without entity name, attribute name or pairs,
    // a null one, and one already held raise 303.
    void addPredefinedValues(TQPredefinedValues* values);
    // A new collection (the caller's) of the lists held; the lists stay ours.
    tqCollection* getPredefinedValues();
    // The criterion's own collection: the caller must not delete it.
    tqCollection* getPredefinedValuesI();
    // Forgets the lists without deleting them: they become the caller's.
    void removePredefinedValues();

private:
    TQSearchCriteria(const TQSearchCriteria&) = delete;
    TQSearchCriteria& operator=(const TQSearchCriteria&) = delete;

    void _replaceValues(const TQString* vals, long n);

    TQString _name;
    int32_t _id;
    TQString _displayName;
    TQString _entityName;
    TQString _associatedEntityName;
    int32_t _entityId;
    TQString _attrName;
    int32_t _attrId;
    short _displayPosition;
    short _displayWidth;
    short _criteriaPosition;
    short _operator;
    short _defaultOperator;
    int32_t _validOperatorCount;
    short* _validOperators;
    int32_t _defaultValueCount;
    TQString* _defaultValues;
    int32_t _valueCount;
    TQString* _values;
    int _queryable;
    int _displayable;
    short _type;
    TQSequentialCollection _predefinedValues;
    int _valueSet;
    short _dataType;
};
