#pragma once
// One attribute value of one component as the element group the create and
// update stored procedures read: attribute id, composite id, length, SQL
// type and the value. Checks the value against its definition (type, binary
// size, and - unless switched off - the bounds) before anything is written.
#include <memory>

#include "PKeptRoomsOperators.h"
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

class PSpParmKYT;
class TQAttrDefKYT;
class TQDDO;

class VLO_EXPORT PCreateAttributeValueStructKYT {
public:
    // The value is read from the DDO's data item of the attribute's name.
    PCreateAttributeValueStructKYT(TQAttrDefKYT* def, TQDDO* ddo, TQString context);
    // A value of the caller's own (system and reference attributes).
    PCreateAttributeValueStructKYT(TQAttrDefKYT* def, TQAny value, short valueType);
    // The same with `def` borrowed, not copied: it outlives the struct.
    enum class Definition { borrowed };
    PCreateAttributeValueStructKYT(TQAttrDefKYT* def, TQAny value, short valueType, Definition held);
    // The same with the value borrowed too: a component's own values, read
    // in place from its data object, which outlives the struct unchanged.
    enum class Held { definitionAndValue };
    PCreateAttributeValueStructKYT(TQAttrDefKYT* def, const TQAny& value, short valueType, Held held);
    // The same for an attribute of group `groupId`, from a definition the
    // caller only lends: the struct's own copy is the one given the group.
    PCreateAttributeValueStructKYT(const TQAttrDefKYT& def, long groupId, TQAny value, short valueType);
    // The same from a definition the cache holds, which outlives the
    // struct, or from one the caller hands over (`owned`, the same object):
    // neither is copied, and the group is kept beside it.
    PCreateAttributeValueStructKYT(TQAttrDefKYT* def, std::unique_ptr<TQAttrDefKYT> owned, long groupId,
                                   TQAny value, short valueType);
    ~PCreateAttributeValueStructKYT();

    // A request's values are made and freed a dozen at a time: a thread
    // reuses the memory of those it freed (see PKeptRooms.h).
    VLO_KEPT_ROOMS_OPERATORS

    void addAttributesToSPParms(PSpParmKYT* parm);

    // The same group for a value that needs no struct of its own: `def`
    // and `value` are the caller's, read where they are held; `groupId`
    // is the composite id sent, `check` whether the bounds are checked.
    // The refusals are those of a struct made of them.
    static void writeValue(PSpParmKYT* parm, TQAttrDefKYT* def, long groupId, const TQAny& value, short valueType,
                           bool check);

    void setDoMinMaxCheck(int on) { _doMinMaxCheck = on; }
    int getDoMinMaxCheck() const { return _doMinMaxCheck; }

    // The name of a value's kind, for messages ("unknown" past the list).
    static TQString getTypeCode(TQAny value);

private:
    PCreateAttributeValueStructKYT(const PCreateAttributeValueStructKYT&) = delete;
    PCreateAttributeValueStructKYT& operator=(const PCreateAttributeValueStructKYT&) = delete;

    // Keeps a copy of `def`, or `def` itself (which it then owns) when not `copy`.
    void _fillFromDefinition(TQAttrDefKYT* def, bool copy = true);
    // The value written: the borrowed one, or the struct's own.
    const TQAny& _held() const { return _borrowed != nullptr ? *_borrowed : _value; }
    // The attribute's name, for messages: the definition lives as long as
    // the struct, so it is not copied for the values that never fail.
    TQString _attributeName() const;

    // What one group is written from, read where the struct or the
    // caller holds it.
    struct Out {
        TQAttrDefKYT* def;
        const TQAny& value;
        long attributeId;
        long compositeId;
        short attributeType;
        short valueType;
        bool check;
        const TQString* context;  // null for none
    };
    static void _write(PSpParmKYT* parm, const Out& out);

    static void _addAttributeToSpParms(PSpParmKYT* parm, const Out& out, long length, short sqlType);
    static void _addAttributeToSpParms(PSpParmKYT* parm, const Out& out, const TQString& text, short sqlType);
    static void _addAttributeToSpParms(PSpParmKYT* parm, const Out& out, const char* bytes, long length,
                                       short sqlType);

    template <class T, class Read>
    static void _read(const Out& out, T& into, const char* expected, Read read);
    template <class T>
    static void _setDataToWholeType(PSpParmKYT* parm, const Out& out, const char* expected, short sqlType);
    static void _setDataToNull(PSpParmKYT* parm, const Out& out, short sqlType);
    static void _setDataToRealType(PSpParmKYT* parm, const Out& out, bool decimal);
    static void _setDataToTextType(PSpParmKYT* parm, const Out& out, const char* expected, short sqlType);
    static void _setDataToBinaryType(PSpParmKYT* parm, const Out& out);
    static void _setDataToStringType(PSpParmKYT* parm, const Out& out);

    static short _textSqlType(short attributeType);
    static void _checkMinMax(const TQAny& value, TQAttrDefKYT* def, int kind);
    [[noreturn]] static void _throwAnException();
    [[noreturn]] static void _throwSizeOutOfBoundsException(const TQString& name, long length, long size);
    [[noreturn]] static void _throwDataTypeMismatchException(const Out& out, const char* expected, const TQAny& value);

    long _attributeId = 0;
    long _compositeAttributeId = 0;
    short _attributeType = 0;
    short _valueType = 0;
    TQAny _value;
    const TQAny* _borrowed = nullptr;
    TQString _context;
    TQAttrDefKYT* _def = nullptr;
    bool _ownsDef = true;
    int _doMinMaxCheck = 1;
};
