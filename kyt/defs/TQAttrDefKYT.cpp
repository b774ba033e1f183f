/*
 * Implements an attribute definition as a set of plain values, two flag words, a possibly shared
 * text index and a description recorded until it is written. Values the base class already holds,
 * such as the member id, member name and string type, are read and written there. Storing and
 * description look-ups go through the datastore's definition, which is fetched again at each use.
 * The text index is copied lazily: copies of an attribute may share one handle, and a private one
 * is made before the index or its definition is handed out. Memory for the objects comes from
 * rooms kept for reuse.
 */
#include "TQAttrDefKYT.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PDefNameKYT.h"
#include "PKeptRooms.h"
#include "PNLSDescriptionKYT.h"
#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TextIndexFunctions.h"
#include "TextIndexWrapper.h"
#include "tqDatastore.h"

namespace {
// Bits of the attribute flags, the view flags and the user flags.
enum AttrFlag : short { nullableFlag = 0x01, notUniqueFlag = 0x02, rmAttrFlag = 0x04, xmlFlag = 0x08,
                        textSearchableFlag = 0x10 };
enum ViewFlag : short { readableFlag = 0x01, writeableFlag = 0x02, representativeFlag = 0x04, excludeRowFlag = 0x08 };
// Tested against the base's string type, which is a long, unlike the two short words above.
enum ItemTypeViewFlag : long { selectableFlag = 0x1, modifiableFlag = 0x2 };

// Any non-zero flag sets the bit and 0 clears it, leaving the other bits alone: word 0x0B with bit
// 0x02 and flag 0 gives 0x09. The cast brings the int result of the bit operations back to a
// short.
short withBit(short word, short bit, int flag) {
    return static_cast<short>(flag != 0 ? (word | bit) : (word & ~bit));
}
}  // namespace

TQAttrDefKYT::TQAttrDefKYT() : tqAttrDef() { _init(); }

TQAttrDefKYT::TQAttrDefKYT(tqDatastore* datastore) : tqAttrDef() {
    // Must come before setDatastore, because _init sets the datastore to null.
    _init();
    setDatastore(datastore);
}

// The base copies the datastore, the entity, the names, the limits and the
// string type; its text-searchable member is never read here.
TQAttrDefKYT::TQAttrDefKYT(const TQAttrDefKYT& other)
    : tqAttrDef(other),
      _groupName(other._groupName),
      _groupId(other._groupId),
      _attrFlags(other._attrFlags),
      _viewFlags(other._viewFlags),
      _indexOrder(other._indexOrder),
      _groupSequenceNo(other._groupSequenceNo),
      _qualifiedName(other._qualifiedName),
      _entityId(other._entityId),
      _componentViewId(other._componentViewId),
      _sequenceNo(other._sequenceNo),
      _defaultType(other._defaultType),
      _viewOperator(other._viewOperator),
      _defaultValue(other._defaultValue),
      _viewCompareValue(other._viewCompareValue),
      _textIndex(other._textHandle != nullptr && other._textHandle->holdAgain()
                     ? other._textIndex
                     : (other._textIndex != nullptr ? TextIndexImpl::textIndexForCopy(other._textIndex) : nullptr)),
      _textHandle(_textIndex == other._textIndex ? other._textHandle : TextIndexImpl::handleOf(_textIndex)),
      _nlsDescription(other._nlsDescription != nullptr
                          ? new PNLSDescriptionKYT(*other._nlsDescription, const_cast<TQAttrDefKYT&>(other).tqAttrDef::getDatastore())
                          : nullptr) {}

TQAttrDefKYT::~TQAttrDefKYT() {
    // The holder count belongs to the handle, not to this attribute, since copies may share it.
    // The handle goes back to its manager only when dropHolder answers true.
    if (_textHandle != nullptr && _textHandle->dropHolder()) _textHandle->wrapperManager()->release(_textHandle);
    setEntity(nullptr);
    // Owned by this attribute alone: the copy constructor makes a new one instead of taking the
    // pointer.
    delete _nlsDescription;
}

// Run by the constructors only: the texts are empty already.
void TQAttrDefKYT::_init() {
    // A group id of 0 means no group, so getIntId then answers the member id by itself.
    _groupId = 0;
    _entityId = -1;
    _componentViewId = -1;
    _groupSequenceNo = 0;
    _sequenceNo = 0;
    _defaultType = 0;
    // 0x01 | 0x02 | 0x08 = 0x0B: a new attribute is nullable, not unique and has an XML
    // representation.
    _attrFlags = static_cast<short>(nullableFlag | notUniqueFlag | xmlFlag);
    _viewFlags = 0;
    _indexOrder = 0;
    _viewOperator = 0;
    // These pointers have no initialisers in the class, and the destructor and the null tests rely
    // on them being set here. The copy constructor sets them in its own list instead.
    _textIndex = nullptr;
    _textHandle = nullptr;
    _nlsDescription = nullptr;
    // -1 marks a member id that is not known yet; getDescription by language looks it up when it
    // finds this value.
    tqAttrDef::setId(-1);
    setDatastore(nullptr);
}

TQAttrDefKYT* TQAttrDefKYT::clone() const { return new TQAttrDefKYT(*this); }

namespace {
// A copy of an item type holds a hundred attributes or more; about 500 KB a
// thread at most.
using KeptAttrs = PKeptRooms<sizeof(TQAttrDefKYT), 1024>;
}  // namespace

// Out of kept rooms, a thread makes attributes by the hundred (a load of
// the definitions) from the heap, which then mostly hands out one room after
// another from memory not touched for long: each line of each was fetched
// only as its constructor wrote it. The lines of the room a few ahead, where
// the heap's next one most often lies, are asked for at once, so that they
// come while the ones before are filled; a guess that misses fetches lines
// that nothing uses, and never faults.
void* TQAttrDefKYT::operator new(std::size_t bytes) {
    // A room taken here returns at once, without the prefetching below. A derived class of another
    // size skips this test and goes straight to take.
    if (bytes == sizeof(TQAttrDefKYT))
        if (void* room = KeptAttrs::tryTake()) return room;
    void* room = KeptAttrs::take(bytes);
    // The heap's block of a room: the room and the heap's word before it,
    // in steps of 16 bytes.
    const std::uintptr_t block = (bytes + sizeof(void*) + 15) & ~std::uintptr_t{15};
    // Four blocks ahead. If an attribute took 400 bytes, a block would be (400 + 8 + 15) rounded
    // down to 416, and the address 1664 bytes past this room. The sum is done on integers because
    // the address may lie outside any object.
    const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(room) + 4 * block;
    // One request for each 64 bytes, a cache line; the last argument, 1, says that the line will
    // be written.
    for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(ahead + at), 1);
    return room;
}

// Any exception becomes a null result, and a new expression that gets null from this form does not
// run the constructor. There is no prefetching here.
void* TQAttrDefKYT::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return KeptAttrs::take(bytes);
    } catch (...) {
        return nullptr;
    }
}

// Given back out of line: inlined where an attribute is made, the heap's
// delete would be matched by the compiler against this class's new.
namespace {
[[gnu::noinline]] void giveBack(void* attr, std::size_t bytes) noexcept { KeptAttrs::give(attr, bytes); }
}  // namespace

// The destructor is virtual, so `bytes` is the size of the object's real class even when it is
// deleted through a base pointer.
void TQAttrDefKYT::operator delete(void* attr, std::size_t bytes) noexcept { giveBack(attr, bytes); }

// Only when a constructor raises after the nothrow form; the size is not
// known, so the room goes back to the heap.
void TQAttrDefKYT::operator delete(void* attr, const std::nothrow_t&) noexcept { ::operator delete(attr); }

// Identity.

void TQAttrDefKYT::setGroupMemberId(long id) { tqAttrDef::setId(static_cast<short>(id & 0xFFFF)); }
long TQAttrDefKYT::getGroupId() const { return _groupId; }
void TQAttrDefKYT::setGroupId(long id) { _groupId = id; }
long TQAttrDefKYT::getEntityId() const { return _entityId; }
void TQAttrDefKYT::setEntityId(long id) { _entityId = id; }
long TQAttrDefKYT::getComponentViewId() const { return _componentViewId; }
void TQAttrDefKYT::setComponentViewId(long id) { _componentViewId = id; }

// Names.

TQString TQAttrDefKYT::getAttrGroupMemberName() const { return const_cast<TQAttrDefKYT*>(this)->tqAttrDef::getName(); }
void TQAttrDefKYT::setAttrGroupMemberName(const char* name) { tqAttrDef::setName(name != nullptr ? name : ""); }
TQString TQAttrDefKYT::getAttrGroupName() const { return _groupName; }
void TQAttrDefKYT::setAttrGroupName(const char* name) { _groupName = name != nullptr ? name : ""; }

// Not a pure read: the group name is stripped in place. If nothing is left of it, the attribute
// counts as having no group. Group "ORDER" and member "NUMBER" give "ORDER.NUMBER".
TQString TQAttrDefKYT::getName() {
    _groupName.strip();
    if (_groupName.length() == 0) return tqAttrDef::getName();
    TQString full = _groupName + "." + tqAttrDef::getName();
    full.strip();
    return full;
}

// The slower half of nameMatchesKey, entered when the group name is not empty. Stripping may still
// empty it, and then the member name is compared in place; otherwise the full name has to be
// built.
int TQAttrDefKYT::_groupedNameMatchesKey(const char* key, size_t size) {
    _groupName.strip();  // as getName leaves it
    if (_groupName.length() == 0) return PDefNameKYT::matchesKey(_heldName(), key, size);
    return PDefNameKYT::matchesKey(getName(), key, size);
}

void TQAttrDefKYT::setName(const char* name) {
    const char* text = name != nullptr ? name : "";
    const char* dot = std::strchr(text, '.');
    // Without a dot only the member name changes and the group name stays: after group "A",
    // setting "X" makes getName answer "A.X".
    if (dot == nullptr) {
        tqAttrDef::setName(text);
        return;
    }
    // "A.B.C" gives group "A" and member "B.C"; ".X" empties the group name and gives member "X".
    _groupName = TQString(text, static_cast<unsigned long>(dot - text));
    tqAttrDef::setName(dot + 1);
}

TQString TQAttrDefKYT::getQualifiedName() { return _qualifiedName; }
void TQAttrDefKYT::setQualifiedName(const char* name) { _qualifiedName = name != nullptr ? name : ""; }

TQString* TQAttrDefKYT::parseQualifiedName(const char* qualifiedName, long& count) {
    count = 0;
    std::vector<std::string> parts;
    std::string rest = qualifiedName != nullptr ? qualifiedName : "";
    // Each round cuts off the text before the first slash, empty or not, so "/a//b" gives "", "a",
    // "" and "b".
    for (std::string::size_type slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/')) {
        parts.push_back(rest.substr(0, slash));
        rest.erase(0, slash + 1);
    }
    // What is left after the last slash counts only if it is not empty: "a/b/" gives two parts,
    // "a" and "b".
    if (!rest.empty()) parts.push_back(rest);
    count = static_cast<long>(parts.size());
    // Null or empty input still gives a non-null array, of length zero, which the caller must
    // delete[] as well.
    auto* out = new TQString[parts.size()];
    for (std::size_t i = 0; i < parts.size(); ++i)
        out[i] = TQString(parts[i].data(), static_cast<unsigned long>(parts[i].size()));
    return out;
}

TQString* TQAttrDefKYT::parseQualifiedName(long& count) {
    count = 0;
    if (_qualifiedName.length() == 0) return nullptr;
    // The conversion to a C string is done on a local copy, as this attribute's own name must not
    // change. The pointer is needed only during the call, because the parts are copied into new
    // texts.
    const TQString own = _qualifiedName;
    return parseQualifiedName(static_cast<const char*>(const_cast<TQString&>(own)), count);
}

// Plain values.

short TQAttrDefKYT::getSequenceNo() const { return _sequenceNo; }
void TQAttrDefKYT::setSequenceNo(short number) { _sequenceNo = number; }
// The same field as the plain sequence number: setting either one changes what both getters
// answer.
short TQAttrDefKYT::getViewSequenceNo() const { return _sequenceNo; }
void TQAttrDefKYT::setViewSequenceNo(short number) { _sequenceNo = number; }
short TQAttrDefKYT::getGroupSequenceNo() const { return _groupSequenceNo; }
void TQAttrDefKYT::setGroupSequenceNo(short number) { _groupSequenceNo = number; }
short TQAttrDefKYT::getDefaultType() const { return _defaultType; }
void TQAttrDefKYT::setDefaultType(short type) { _defaultType = type; }
TQString TQAttrDefKYT::getDefaultValue() const { return _defaultValue; }
void TQAttrDefKYT::setDefaultValue(const char* value) { _defaultValue = value != nullptr ? value : ""; }
short TQAttrDefKYT::getIndexOrder() const { return _indexOrder; }
void TQAttrDefKYT::setIndexOrder(short order) { _indexOrder = order; }
short TQAttrDefKYT::getViewOperator() const { return _viewOperator; }
void TQAttrDefKYT::setViewOperator(short op) { _viewOperator = op; }
TQString TQAttrDefKYT::getViewCompareValue() const { return _viewCompareValue; }
void TQAttrDefKYT::setViewCompareValue(const char* value) { _viewCompareValue = value != nullptr ? value : ""; }

// Flags.

void TQAttrDefKYT::_setAttrBit(short bit, int flag) { _attrFlags = withBit(_attrFlags, bit, flag); }
void TQAttrDefKYT::_setViewBit(short bit, int flag) { _viewFlags = withBit(_viewFlags, bit, flag); }

short TQAttrDefKYT::getAttrFlag() const { return _attrFlags; }

void TQAttrDefKYT::setAttrFlag(short flags) {
    // Replaces the whole word, so bits missing from `flags` are cleared.
    _attrFlags = flags;
    // An index already held is kept; the default is fetched only when there is none.
    if ((flags & textSearchableFlag) != 0 && _textIndex == nullptr) setTextSearchable(1);
}

int TQAttrDefKYT::isNullable() { return (_attrFlags & nullableFlag) != 0 ? 1 : 0; }
void TQAttrDefKYT::setNullable(int flag) { _setAttrBit(nullableFlag, flag); }
// The stored bit means "not unique", so the sense is turned round here and in the setter:
// setUnique(1) on 0x0B clears 0x02 and leaves 0x09.
int TQAttrDefKYT::isUnique() const { return (_attrFlags & notUniqueFlag) == 0 ? 1 : 0; }
void TQAttrDefKYT::setUnique(int flag) { _setAttrBit(notUniqueFlag, flag == 0 ? 1 : 0); }
int TQAttrDefKYT::isRMAttr() const { return (_attrFlags & rmAttrFlag) != 0 ? 1 : 0; }
// Clears the bit for 0, as every other flag setter does.
void TQAttrDefKYT::setRMAttr(int flag) { _setAttrBit(rmAttrFlag, flag); }
int TQAttrDefKYT::isXMLRepresentation() const { return (_attrFlags & xmlFlag) != 0 ? 1 : 0; }
void TQAttrDefKYT::setXMLRepresentation(int flag) { _setAttrBit(xmlFlag, flag); }

short TQAttrDefKYT::getAttrViewFlag() const { return _viewFlags; }
void TQAttrDefKYT::setAttrViewFlag(short flags) { _viewFlags = flags; }
int TQAttrDefKYT::isReadable() const { return (_viewFlags & readableFlag) != 0 ? 1 : 0; }
void TQAttrDefKYT::setReadable(int flag) { _setViewBit(readableFlag, flag); }
int TQAttrDefKYT::isWriteable() const { return (_viewFlags & writeableFlag) != 0 ? 1 : 0; }
void TQAttrDefKYT::setWriteable(int flag) { _setViewBit(writeableFlag, flag); }
int TQAttrDefKYT::isRepresentative() const { return (_viewFlags & representativeFlag) != 0 ? 1 : 0; }
void TQAttrDefKYT::setRepresentative(int flag) { _setViewBit(representativeFlag, flag); }
int TQAttrDefKYT::isExcludeRow() const { return (_viewFlags & excludeRowFlag) != 0 ? 1 : 0; }
void TQAttrDefKYT::setExcludeRow(int flag) { _setViewBit(excludeRowFlag, flag); }

// One word under two names: after setUserFlag(3), getStringType answers 3, and the attribute is
// both selectable and modifiable. Setting a string type therefore changes these two answers as
// well.
long TQAttrDefKYT::getStringType() { return tqAttrDef::getStringType(); }
void TQAttrDefKYT::setStringType(long stringType) { tqAttrDef::setStringType(stringType); }
long TQAttrDefKYT::getUserFlag() const { return const_cast<TQAttrDefKYT*>(this)->tqAttrDef::getStringType(); }
void TQAttrDefKYT::setUserFlag(long flags) { tqAttrDef::setStringType(flags); }
int TQAttrDefKYT::isSelectable() const { return (getUserFlag() & selectableFlag) != 0 ? 1 : 0; }
int TQAttrDefKYT::isModifiable() const { return (getUserFlag() & modifiableFlag) != 0 ? 1 : 0; }

// Storing and descriptions.

TQDatastoreDefKYT* TQAttrDefKYT::datastoreDef() {
    tqDatastore* datastore = getDatastore();
    // Null too when the datastore's definition is of another class, which the cast finds out.
    return datastore != nullptr ? dynamic_cast<TQDatastoreDefKYT*>(datastore->datastoreDef()) : nullptr;
}

// Raises for a missing datastore and equally for a datastore whose definition is of another class.
// The caller passes its own name and line, so the error points at the method that was called.
TQDatastoreDefKYT* TQAttrDefKYT::_requiredDatastoreDef(const char* function, unsigned long line) {
    TQDatastoreDefKYT* def = getDatastore() != nullptr ? datastoreDef() : nullptr;
    if (def == nullptr) vloRaiseCore<TQUsageError>(458, {function, line}, "");
    return def;
}

// The definition is checked before it is used, so without one these three raise and nothing is
// stored, deleted or updated.
void TQAttrDefKYT::add() { _requiredDatastoreDef("TQAttrDefKYT::add", __LINE__)->add(static_cast<tqAttrDef*>(this)); }
void TQAttrDefKYT::del() { _requiredDatastoreDef("TQAttrDefKYT::del", __LINE__)->del(static_cast<tqAttrDef*>(this)); }
void TQAttrDefKYT::update() {
    _requiredDatastoreDef("TQAttrDefKYT::update", __LINE__)->update(static_cast<tqAttrDef*>(this));
}

// The forms without a language use the base's text and need no datastore.
TQString TQAttrDefKYT::getDescription() { return tqAttrDef::getDescription(); }
void TQAttrDefKYT::setDescription(const char* description) { tqAttrDef::setDescription(description); }

TQString TQAttrDefKYT::getDescription(const char* language) {
    TQDatastoreDefKYT* def = _requiredDatastoreDef("TQAttrDefKYT::getDescription", __LINE__);
    const char* lang = language != nullptr ? language : "";
    TQString result("");
    TQString full = getName();
    // An unknown id is looked up by full name and kept, so this read can change the attribute.
    // With an empty name there is nothing to look up.
    if (getGroupMemberId() == -1 && full.length() != 0) setGroupMemberId(def->retrieveID(1, full));
    // For an id of 0 or less the definition is not asked, and the result stays empty unless a
    // recorded text replaces it below.
    if (getGroupMemberId() > 0) result = def->getDescription(1, getGroupMemberId(), lang);
    TQNLSKeywordDefKYT* keyword = _nlsDescription != nullptr ? _nlsDescription->keywordObject() : nullptr;
    // A recorded text still marked as changed wins over the one just fetched, but only if its
    // language code equals the one asked for. Once the mark is cleared, the fetched text is the
    // answer.
    if (_nlsDescription != nullptr && _nlsDescription->isChanged() && keyword != nullptr &&
        keyword->getLanguageCode() == lang)
        result = keyword->getDescription();
    return result;
}

void TQAttrDefKYT::setDescription(const char* text, const char* language) {
    // Called for its check alone: it raises before anything is recorded.
    _requiredDatastoreDef("TQAttrDefKYT::setDescription", __LINE__);
    // Has to exist first, since getNLSKeywordObject answers null without it.
    if (_nlsDescription == nullptr) _nlsDescription = new PNLSDescriptionKYT();
    TQNLSKeywordDefKYT* keyword = getNLSKeywordObject();
    keyword->setName(getName());
    keyword->setDescription(text != nullptr ? text : "");
    // The same number that getDescription passes when it looks up the id and the text.
    keyword->setClass(1);
    // The id as it stands now, which is -1 if it is not known yet; unlike getDescription, this
    // method does not look it up.
    keyword->setCode(getGroupMemberId());
    keyword->setLanguageCode(language != nullptr ? language : "");
    // The mark that lets getDescription prefer this text.
    _nlsDescription->setChanged(true);
}

TQNLSKeywordDefKYT* TQAttrDefKYT::getNLSKeywordObject() {
    return _nlsDescription != nullptr ? _nlsDescription->keyword(getDatastore()) : nullptr;
}

bool TQAttrDefKYT::isDescriptionChanged() const { return _nlsDescription != nullptr && _nlsDescription->isChanged(); }

void TQAttrDefKYT::setDescriptionChanged(bool changed) {
    // Without a recorded description there is nothing to mark, and the call does nothing.
    if (_nlsDescription != nullptr) _nlsDescription->setChanged(changed);
}

// Text index.

void TQAttrDefKYT::_holdTextIndex(tqTextIndexKYT* index) {
    // Gives up the old index, keeps the new one and finds its handle. The two fields must change
    // together: the destructor and the copy constructor count holders through _textHandle, while
    // the other methods work through _textIndex.
    TextIndexImpl::releaseHeldTextIndex(_textIndex);
    _textIndex = TextIndexImpl::keepTextIndex(index);
    _textHandle = TextIndexImpl::handleOf(_textIndex);
}

// Goes by the index held, not by flag bit 0x10.
int TQAttrDefKYT::isTextSearchable() { return _textIndex != nullptr ? 1 : 0; }

void TQAttrDefKYT::setTextSearchable(int flag) {
    if (flag != 0) {
        _attrFlags = static_cast<short>(_attrFlags | textSearchableFlag);
        // Repeated calls with a non-zero flag keep the index already held, with whatever settings
        // it has.
        if (_textIndex == nullptr) _holdTextIndex(TextIndexImpl::defaultTextIndexFor(getDatastore()));
    } else {
        _attrFlags = static_cast<short>(_attrFlags & ~textSearchableFlag);
        // Switching off gives up the index too, so switching on again starts from the default one.
        _holdTextIndex(nullptr);
    }
}

void TQAttrDefKYT::setTextIndex(tqTextIndexKYT* index) {
    // Held before the flag is set, so that setTextSearchable finds an index and does not fetch the
    // default. A null index clears the flag bit and leaves none held.
    _holdTextIndex(TextIndexImpl::sameTextIndex(index));
    setTextSearchable(index != nullptr ? 1 : 0);
}

void TQAttrDefKYT::setTextIndexDef(TQTextIndexDefKYT* definition) {
    // The handle made here is only a carrier: the attribute keeps its own.
    tqTextIndexKYT* made = TextIndexImpl::textIndexFromDef(definition, getDatastore());
    setTextIndex(made);
    // Released only after setTextIndex has used it to take a handle for the attribute.
    TextIndexImpl::releaseTextIndex(made);
}

void TQAttrDefKYT::_makeTextIndexPrivate() {
    // A handle already private needs no copy: one wrapper less per call.
    if (_textHandle != nullptr && !_textHandle->isShared()) return;
    // Reached when the handle is shared, or when there is none.
    tqTextIndexKYT* own = TextIndexImpl::privateTextIndex(_textIndex);
    // A null answer or the same index back means there is nothing to replace.
    if (own != nullptr && own != _textIndex) _holdTextIndex(own);
}

tqTextIndexKYT* TQAttrDefKYT::getTextIndex() {
    // A copy made by the copy constructor may hold the same handle. Without this step, changes the
    // caller makes through the returned handle would reach that copy as well.
    _makeTextIndexPrivate();
    return TextIndexImpl::sameTextIndex(_textIndex);
}

TQTextIndexDefKYT* TQAttrDefKYT::getTextIndexDef() {
    // Done here for the same reason: the definition is taken from an index that this attribute
    // does not share with its copies.
    _makeTextIndexPrivate();
    return TextIndexImpl::textIndexDefFrom(_textIndex);
}
