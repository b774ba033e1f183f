// The relational connector's large objects, cursors, pools and catalogue classes,
// pinned through the connector's umbrella alone, as an application includes it.
#include "vlotabra.h"

#include "PublicMembers.h"

// TQBlobTabra
VLO_MAKES(TQBlobTabra);
// The trait tests direct initialization, so a constructor passes whether or not it is explicit.
// Making one explicit would break callers that rely on implicit conversion without failing here.
VLO_MAKES(TQBlobTabra, TQDatastoreTabra*);
VLO_MAKES(TQBlobTabra, TQDatastoreTabra*, const TQString&);
VLO_MAKES(TQBlobTabra, const TQBlobTabra&);
// A class's own assignment operator, even an implicit one, hides those of its bases. This form
// therefore fits only while TQBlobTabra declares it or brings it in with a using-declaration.
VLO_MEMBER(TQBlobTabra::operator=, tqDataObjectBase& (TQBlobTabra::*)(const tqDataObjectBase&));
// The copy form returns TQBlobTabra&, while the form above returns the base reference. The two
// share a name, and the target type alone tells them apart.
VLO_MEMBER(TQBlobTabra::operator=, TQBlobTabra& (TQBlobTabra::*)(const TQBlobTabra&));

// TQClobTabra
VLO_MAKES(TQClobTabra);
// The character class offers the same four constructions and two assignments as TQBlobTabra. Each
// class is pinned by itself, so a change made to one does not show up in the checks of another.
VLO_MAKES(TQClobTabra, TQDatastoreTabra*);
VLO_MAKES(TQClobTabra, TQDatastoreTabra*, const TQString&);
VLO_MAKES(TQClobTabra, const TQClobTabra&);
VLO_MEMBER(TQClobTabra::operator=, tqDataObjectBase& (TQClobTabra::*)(const tqDataObjectBase&));
VLO_MEMBER(TQClobTabra::operator=, TQClobTabra& (TQClobTabra::*)(const TQClobTabra&));

// TQColumnDefTabra
VLO_MAKES(TQColumnDefTabra);
// Takes the general tqDatastore*, where the large object classes take TQDatastoreTabra*.
VLO_MAKES(TQColumnDefTabra, tqDatastore*);
// Here add and del take no arguments. TQTableDefTabra pins this form as well as one that takes a
// tqAttrDef*.
VLO_MEMBER(TQColumnDefTabra::add, void (TQColumnDefTabra::*)());
VLO_MEMBER(TQColumnDefTabra::del, void (TQColumnDefTabra::*)());
VLO_MEMBER(TQColumnDefTabra::isPrimaryKey, int (TQColumnDefTabra::*)());
VLO_MEMBER(TQColumnDefTabra::isForeignKey, int (TQColumnDefTabra::*)());

// TQConnectionTabra
VLO_MAKES(TQConnectionTabra, void*, void*);
// Both constructor arguments and both accessors are void*, so the types cannot tell connection
// from environment. Swapping the two constructor parameters would still pass every check on this
// class, yet change what existing callers pass.
VLO_MEMBER(TQConnectionTabra::connection, void* (TQConnectionTabra::*)());
VLO_MEMBER(TQConnectionTabra::environment, void* (TQConnectionTabra::*)());

// TQDBClobTabra
VLO_MAKES(TQDBClobTabra);
// Same set of constructions and assignments as the other two large object classes, pinned again
// because each class has its own constructors and hides inherited assignments.
VLO_MAKES(TQDBClobTabra, TQDatastoreTabra*);
VLO_MAKES(TQDBClobTabra, TQDatastoreTabra*, const TQString&);
VLO_MAKES(TQDBClobTabra, const TQDBClobTabra&);
VLO_MEMBER(TQDBClobTabra::operator=, tqDataObjectBase& (TQDBClobTabra::*)(const tqDataObjectBase&));
VLO_MEMBER(TQDBClobTabra::operator=, TQDBClobTabra& (TQDBClobTabra::*)(const TQDBClobTabra&));

// TQPidXDOTabra
VLO_MAKES(TQPidXDOTabra);
VLO_MAKES(TQPidXDOTabra, const char*);
// Copy construction accepts a const source, unlike the assignment pinned next.
VLO_MAKES(TQPidXDOTabra, const TQPidXDOTabra&);
// The source is a non-const reference, so this overload does not bind to a const object or a
// temporary. Changing it to a const reference would keep existing assignments compiling but give
// the member a different type, and the build would fail here.
VLO_MEMBER(TQPidXDOTabra::operator=, TQPidXDOTabra& (TQPidXDOTabra::*)(TQPidXDOTabra&));
VLO_MEMBER(TQPidXDOTabra::getPrimaryId, TQString (TQPidXDOTabra::*)());
VLO_MEMBER(TQPidXDOTabra::setPrimaryId, void (TQPidXDOTabra::*)(const char*));
// The const after the parameter list is part of the type. isSet and pidType can be called on a
// const id, while the pinned getters for table, column and predicate cannot; adding const to one
// of those means updating its line.
VLO_MEMBER(TQPidXDOTabra::isSet, int (TQPidXDOTabra::*)() const);
// The copy is returned as TQPid*. An override that returned TQPidXDOTabra* would not fit, since
// the return type must match exactly.
VLO_MEMBER(TQPidXDOTabra::clone, TQPid* (TQPidXDOTabra::*)());
VLO_MEMBER(TQPidXDOTabra::pidType, TQString (TQPidXDOTabra::*)() const);
VLO_MEMBER(TQPidXDOTabra::getTable, TQString (TQPidXDOTabra::*)());
VLO_MEMBER(TQPidXDOTabra::getColumn, TQString (TQPidXDOTabra::*)());
VLO_MEMBER(TQPidXDOTabra::getDataPredicate, TQString (TQPidXDOTabra::*)());
VLO_MEMBER(TQPidXDOTabra::setTable, void (TQPidXDOTabra::*)(const char*));
VLO_MEMBER(TQPidXDOTabra::setColumn, void (TQPidXDOTabra::*)(const char*));
VLO_MEMBER(TQPidXDOTabra::setDataPredicate, void (TQPidXDOTabra::*)(const char*));

// TQPoolManagerTabra
VLO_MEMBER(TQPoolManagerTabra::getInstance, TQPoolManagerTabra* (*)());
// No constructor is pinned for this class. The pinned way to reach a manager is getInstance above,
// whose plain function pointer type requires a static member. This call takes three strings where
// the same-named call on TQPoolTabra takes two, and reordering strings of the same type would go
// unnoticed here.
VLO_MEMBER(TQPoolManagerTabra::getConnection, TQHandle* (TQPoolManagerTabra::*)(const char*, const char*, const char*));
// Takes a string along with the handle, while the pool's own returnConnection takes the handle
// alone.
VLO_MEMBER(TQPoolManagerTabra::returnConnection, void (TQPoolManagerTabra::*)(const char*, TQHandle*));
VLO_MEMBER(TQPoolManagerTabra::initConnections, void (TQPoolManagerTabra::*)(const char*, const char*, const char*, int));
// Not const here, although the member of the same name on TQPoolTabra is.
VLO_MEMBER(TQPoolManagerTabra::poolConnectType, TQString (TQPoolManagerTabra::*)());
VLO_MEMBER(TQPoolManagerTabra::propertyObject, TQPropertyPoolTabra* (TQPoolManagerTabra::*)());
VLO_MEMBER(TQPoolManagerTabra::getPool, TQPoolTabra* (TQPoolManagerTabra::*)(const char*));
VLO_MEMBER(TQPoolManagerTabra::setTraceEnabled, void (TQPoolManagerTabra::*)(int));

// TQPoolTabra
VLO_MAKES(TQPoolTabra);
// The pool, unlike the manager, is pinned as default constructible, so code may create one
// directly.
VLO_MEMBER(TQPoolTabra::setTimeOut, void (TQPoolTabra::*)(int));
VLO_MEMBER(TQPoolTabra::poolConnectType, TQString (TQPoolTabra::*)() const);
// The pool forms of getConnection, returnConnection and initConnections each take one string fewer
// than the manager forms.
VLO_MEMBER(TQPoolTabra::getConnection, TQHandle* (TQPoolTabra::*)(const char*, const char*));
VLO_MEMBER(TQPoolTabra::returnConnection, void (TQPoolTabra::*)(TQHandle*));
VLO_MEMBER(TQPoolTabra::initConnections, void (TQPoolTabra::*)(const char*, const char*, int));
// Takes a TQConnectionTabra*, whereas getConnection and returnConnection deal in TQHandle*. The
// two pointer types are not interchangeable in these signatures.
VLO_MEMBER(TQPoolTabra::disconnect, void (TQPoolTabra::*)(TQConnectionTabra*));
// Naming a pointer to PVector needs only a declaration of that type, but the umbrella header has
// to supply it.
VLO_MEMBER(TQPoolTabra::getFreePool, PVector* (TQPoolTabra::*)());
VLO_MEMBER(TQPoolTabra::getFreeConnections, int (TQPoolTabra::*)());
// The free count has both a getter and a setter pinned; the used count has only a getter.
VLO_MEMBER(TQPoolTabra::setFreeConnections, void (TQPoolTabra::*)(int));
VLO_MEMBER(TQPoolTabra::getUsedConnections, int (TQPoolTabra::*)());
// Each of the three mode settings is set from a const char* and read back as a TQString by value.
// A getter changed to return a reference or a raw pointer would not fit.
VLO_MEMBER(TQPoolTabra::setAccessMode, void (TQPoolTabra::*)(const char*));
VLO_MEMBER(TQPoolTabra::getAccessMode, TQString (TQPoolTabra::*)());
VLO_MEMBER(TQPoolTabra::setAutoCommitMode, void (TQPoolTabra::*)(const char*));
VLO_MEMBER(TQPoolTabra::getAutoCommitMode, TQString (TQPoolTabra::*)());
VLO_MEMBER(TQPoolTabra::setTXNIsolation, void (TQPoolTabra::*)(const char*));
VLO_MEMBER(TQPoolTabra::getTXNIsolation, TQString (TQPoolTabra::*)());
VLO_MEMBER(TQPoolTabra::setTraceEnabled, void (TQPoolTabra::*)(int));

// TQPropertyPoolTabra
VLO_MAKES(TQPropertyPoolTabra);
VLO_MAKES(TQPropertyPoolTabra, const char*);
// Returns the class's own type and takes a const source, the usual copy assignment shape, which an
// implicitly declared operator can also satisfy.
VLO_MEMBER(TQPropertyPoolTabra::operator=, TQPropertyPoolTabra& (TQPropertyPoolTabra::*)(const TQPropertyPoolTabra&));
VLO_MEMBER(TQPropertyPoolTabra::getProperty, TQString (TQPropertyPoolTabra::*)(const char*));
VLO_MEMBER(TQPropertyPoolTabra::list, void (TQPropertyPoolTabra::*)(const char*));

// TQResultSetCursorEmptyTabra
VLO_MAKES(TQResultSetCursorEmptyTabra, TQDatastoreTabra*, const TQNVPair*);
// From here to cursorId, the members and signatures are the same as those pinned for
// TQResultSetCursorTabra; only the constructors differ. Code written against one can make the same
// calls on the other, so a signature change in one class should be matched in both lists.
VLO_MEMBER(TQResultSetCursorEmptyTabra::isScrollable, int (TQResultSetCursorEmptyTabra::*)() const);
VLO_MEMBER(TQResultSetCursorEmptyTabra::isUpdatable, int (TQResultSetCursorEmptyTabra::*)() const);
VLO_MEMBER(TQResultSetCursorEmptyTabra::isValid, int (TQResultSetCursorEmptyTabra::*)() const);
VLO_MEMBER(TQResultSetCursorEmptyTabra::isOpen, int (TQResultSetCursorEmptyTabra::*)() const);
VLO_MEMBER(TQResultSetCursorEmptyTabra::isBegin, int (TQResultSetCursorEmptyTabra::*)() const);
VLO_MEMBER(TQResultSetCursorEmptyTabra::isEnd, int (TQResultSetCursorEmptyTabra::*)() const);
VLO_MEMBER(TQResultSetCursorEmptyTabra::isInBetween, int (TQResultSetCursorEmptyTabra::*)() const);
VLO_MEMBER(TQResultSetCursorEmptyTabra::getPosition, long (TQResultSetCursorEmptyTabra::*)() const);
// Position is a long in both directions, but the setter also takes a const TQAny&, to which a
// temporary can bind.
VLO_MEMBER(TQResultSetCursorEmptyTabra::setPosition, void (TQResultSetCursorEmptyTabra::*)(long, const TQAny&));
VLO_MEMBER(TQResultSetCursorEmptyTabra::setToNext, void (TQResultSetCursorEmptyTabra::*)());
VLO_MEMBER(TQResultSetCursorEmptyTabra::fetchObject, TQDDO* (TQResultSetCursorEmptyTabra::*)());
VLO_MEMBER(TQResultSetCursorEmptyTabra::fetchNext, TQDDO* (TQResultSetCursorEmptyTabra::*)());
VLO_MEMBER(TQResultSetCursorEmptyTabra::fetchNextN, int (TQResultSetCursorEmptyTabra::*)(long, tqCollection&));
VLO_MEMBER(TQResultSetCursorEmptyTabra::fetchObjectByName, TQAny (TQResultSetCursorEmptyTabra::*)(const char*));
VLO_MEMBER(TQResultSetCursorEmptyTabra::fetchNextByName, TQAny (TQResultSetCursorEmptyTabra::*)(const char*));
// Unlike fetchNextN, which fills a tqCollection&, this form takes a raw TQAny* and two long
// values. The type does not tie either number to the size of the buffer, so swapping their meaning
// would pass unnoticed.
VLO_MEMBER(TQResultSetCursorEmptyTabra::fetchNextNByName, int (TQResultSetCursorEmptyTabra::*)(const char*, long, TQAny*, long));
VLO_MEMBER(TQResultSetCursorEmptyTabra::findObject, TQDDO* (TQResultSetCursorEmptyTabra::*)(long, const char*));
VLO_MEMBER(TQResultSetCursorEmptyTabra::deleteObject, void (TQResultSetCursorEmptyTabra::*)());
VLO_MEMBER(TQResultSetCursorEmptyTabra::updateObject, void (TQResultSetCursorEmptyTabra::*)(TQDDO*));
VLO_MEMBER(TQResultSetCursorEmptyTabra::newObject, TQDDO* (TQResultSetCursorEmptyTabra::*)());
VLO_MEMBER(TQResultSetCursorEmptyTabra::addObject, void (TQResultSetCursorEmptyTabra::*)(TQDDO*));
VLO_MEMBER(TQResultSetCursorEmptyTabra::open, void (TQResultSetCursorEmptyTabra::*)(const TQNVPair*));
// The form without arguments must be a real overload. A single open with a default argument would
// fit the line above but not this one, because default arguments are not part of a function's
// type.
VLO_MEMBER(TQResultSetCursorEmptyTabra::open, void (TQResultSetCursorEmptyTabra::*)());
VLO_MEMBER(TQResultSetCursorEmptyTabra::close, void (TQResultSetCursorEmptyTabra::*)());
VLO_MEMBER(TQResultSetCursorEmptyTabra::destroy, void (TQResultSetCursorEmptyTabra::*)());
// The two datastore queries are const, while objectType and cursorId below are not.
VLO_MEMBER(TQResultSetCursorEmptyTabra::datastoreName, TQString (TQResultSetCursorEmptyTabra::*)() const);
VLO_MEMBER(TQResultSetCursorEmptyTabra::datastoreType, TQString (TQResultSetCursorEmptyTabra::*)() const);
VLO_MEMBER(TQResultSetCursorEmptyTabra::handle, TQHandle* (TQResultSetCursorEmptyTabra::*)(const char*));
// unsigned long is a distinct type from unsigned int even on platforms where both have the same
// width, so switching between them fails here.
VLO_MEMBER(TQResultSetCursorEmptyTabra::cardinality, unsigned long (TQResultSetCursorEmptyTabra::*)());
VLO_MEMBER(TQResultSetCursorEmptyTabra::objectType, TQString (TQResultSetCursorEmptyTabra::*)());
VLO_MEMBER(TQResultSetCursorEmptyTabra::destroyByDS, void (TQResultSetCursorEmptyTabra::*)());
VLO_MEMBER(TQResultSetCursorEmptyTabra::cursorId, TQString (TQResultSetCursorEmptyTabra::*)());

// TQResultSetCursorTabra
VLO_MAKES(TQResultSetCursorTabra, TQDatastoreTabra*, const char*, const TQNVPair*, TQHandle*, unsigned short);
// The two constructors share the datastore first and the handle and unsigned short last; they
// differ in the middle, text with a TQNVPair list against a TQCQExpr with an int. Constructor
// checks allow implicit conversions: widening the last parameter to unsigned long would still
// pass, while a similar change to a member function would fail its line.
VLO_MAKES(TQResultSetCursorTabra, TQDatastoreTabra*, TQCQExpr*, int, TQHandle*, unsigned short);
// The state queries through getPosition are const, so they work through a const cursor; the moving
// and fetching calls after them do not.
VLO_MEMBER(TQResultSetCursorTabra::isScrollable, int (TQResultSetCursorTabra::*)() const);
VLO_MEMBER(TQResultSetCursorTabra::isUpdatable, int (TQResultSetCursorTabra::*)() const);
VLO_MEMBER(TQResultSetCursorTabra::isValid, int (TQResultSetCursorTabra::*)() const);
VLO_MEMBER(TQResultSetCursorTabra::isOpen, int (TQResultSetCursorTabra::*)() const);
VLO_MEMBER(TQResultSetCursorTabra::isBegin, int (TQResultSetCursorTabra::*)() const);
VLO_MEMBER(TQResultSetCursorTabra::isEnd, int (TQResultSetCursorTabra::*)() const);
VLO_MEMBER(TQResultSetCursorTabra::isInBetween, int (TQResultSetCursorTabra::*)() const);
VLO_MEMBER(TQResultSetCursorTabra::getPosition, long (TQResultSetCursorTabra::*)() const);
VLO_MEMBER(TQResultSetCursorTabra::setPosition, void (TQResultSetCursorTabra::*)(long, const TQAny&));
VLO_MEMBER(TQResultSetCursorTabra::setToNext, void (TQResultSetCursorTabra::*)());
VLO_MEMBER(TQResultSetCursorTabra::fetchObject, TQDDO* (TQResultSetCursorTabra::*)());
// Returns the row as a TQDDO*, the type that updateObject and addObject accept. The signature
// leaves open who deletes it.
VLO_MEMBER(TQResultSetCursorTabra::fetchNext, TQDDO* (TQResultSetCursorTabra::*)());
VLO_MEMBER(TQResultSetCursorTabra::fetchNextN, int (TQResultSetCursorTabra::*)(long, tqCollection&));
VLO_MEMBER(TQResultSetCursorTabra::fetchObjectByName, TQAny (TQResultSetCursorTabra::*)(const char*));
VLO_MEMBER(TQResultSetCursorTabra::fetchNextByName, TQAny (TQResultSetCursorTabra::*)(const char*));
VLO_MEMBER(TQResultSetCursorTabra::fetchNextNByName, int (TQResultSetCursorTabra::*)(const char*, long, TQAny*, long));
VLO_MEMBER(TQResultSetCursorTabra::findObject, TQDDO* (TQResultSetCursorTabra::*)(long, const char*));
VLO_MEMBER(TQResultSetCursorTabra::deleteObject, void (TQResultSetCursorTabra::*)());
VLO_MEMBER(TQResultSetCursorTabra::updateObject, void (TQResultSetCursorTabra::*)(TQDDO*));
VLO_MEMBER(TQResultSetCursorTabra::newObject, TQDDO* (TQResultSetCursorTabra::*)());
VLO_MEMBER(TQResultSetCursorTabra::addObject, void (TQResultSetCursorTabra::*)(TQDDO*));
// Both forms of open are pinned for this class too, so each needs its own declaration or an
// inherited one that is not hidden.
VLO_MEMBER(TQResultSetCursorTabra::open, void (TQResultSetCursorTabra::*)(const TQNVPair*));
VLO_MEMBER(TQResultSetCursorTabra::open, void (TQResultSetCursorTabra::*)());
VLO_MEMBER(TQResultSetCursorTabra::close, void (TQResultSetCursorTabra::*)());
VLO_MEMBER(TQResultSetCursorTabra::destroy, void (TQResultSetCursorTabra::*)());
VLO_MEMBER(TQResultSetCursorTabra::datastoreName, TQString (TQResultSetCursorTabra::*)() const);
VLO_MEMBER(TQResultSetCursorTabra::datastoreType, TQString (TQResultSetCursorTabra::*)() const);
VLO_MEMBER(TQResultSetCursorTabra::handle, TQHandle* (TQResultSetCursorTabra::*)(const char*));
VLO_MEMBER(TQResultSetCursorTabra::cardinality, unsigned long (TQResultSetCursorTabra::*)());
VLO_MEMBER(TQResultSetCursorTabra::objectType, TQString (TQResultSetCursorTabra::*)());
VLO_MEMBER(TQResultSetCursorTabra::destroyByDS, void (TQResultSetCursorTabra::*)());
VLO_MEMBER(TQResultSetCursorTabra::cursorId, TQString (TQResultSetCursorTabra::*)());

// TQServerDefTabra
VLO_MAKES(TQServerDefTabra, tqDatastore*);
// The argument is a non-const lvalue, which a copy constructor taking either a const or a
// non-const reference accepts. Adding const to the parameter would therefore still pass, unlike
// the same change to a pinned assignment operator.
VLO_MAKES(TQServerDefTabra, TQServerDefTabra&);

// TQTableDefTabra
VLO_MAKES(TQTableDefTabra, tqDatastore*);
// add and del each come in two forms, one taking an attribute and one taking nothing. Declaring
// only one form in the class would hide an inherited other one and fail the matching line.
VLO_MEMBER(TQTableDefTabra::add, void (TQTableDefTabra::*)(tqAttrDef*));
VLO_MEMBER(TQTableDefTabra::add, void (TQTableDefTabra::*)());
VLO_MEMBER(TQTableDefTabra::del, void (TQTableDefTabra::*)(tqAttrDef*));
VLO_MEMBER(TQTableDefTabra::del, void (TQTableDefTabra::*)());
VLO_MEMBER(TQTableDefTabra::createAttr, tqAttrDef* (TQTableDefTabra::*)());
// Attributes are handed out as the general tqAttrDef*, the same type that add and del accept.
VLO_MEMBER(TQTableDefTabra::getAttr, tqAttrDef* (TQTableDefTabra::*)(const char*));
VLO_MEMBER(TQTableDefTabra::listAttrs, tqCollection* (TQTableDefTabra::*)());
VLO_MEMBER(TQTableDefTabra::listAttrNames, TQString* (TQTableDefTabra::*)(long&));
VLO_MEMBER(TQTableDefTabra::setSchemaName, void (TQTableDefTabra::*)(const char*));
VLO_MEMBER(TQTableDefTabra::getSchemaName, TQString (TQTableDefTabra::*)());
// The key lists here need only the long&. The matching calls on TQDatastoreDefTabra take one or
// two strings before it.
VLO_MEMBER(TQTableDefTabra::listPrimaryKeyNames, TQString* (TQTableDefTabra::*)(long&));
VLO_MEMBER(TQTableDefTabra::listForeignKeyNames, TQString* (TQTableDefTabra::*)(long&));
