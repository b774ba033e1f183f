// The relational connector's datastore and its definition,
// pinned through the connector's umbrella alone, as an application includes it.
#include "vlotabra.h"

#include "PublicMembers.h"

// TQDatastoreTabra
VLO_MAKES(TQDatastoreTabra);
// The trait also demands a public destructor and a class that is not abstract, so a pure virtual
// left without an override fails here too.
VLO_MAKES(TQDatastoreTabra, const char*);
// The explicit template argument fixes the target type, so overload resolution picks the one
// evaluate with this signature. With no such overload, the call to fits is ill-formed and the
// build stops there; the assertion itself cannot be false. Parameter types must match exactly:
// turning short into long would still suit most callers but fails here.
VLO_MEMBER(TQDatastoreTabra::evaluate, TQAny (TQDatastoreTabra::*)(const char*, short, const TQNVPair*));
VLO_MEMBER(TQDatastoreTabra::createQuery, tqQuery* (TQDatastoreTabra::*)(const char*, short, const TQNVPair*));
VLO_MEMBER(TQDatastoreTabra::connect, void (TQDatastoreTabra::*)(const char*, const char*, const char*, const char*));
// The address is taken inside decltype, so nothing is called and no definition is needed. The
// check covers the declaration, not whether the function links.
VLO_MEMBER(TQDatastoreTabra::disconnect, void (TQDatastoreTabra::*)());
VLO_MEMBER(TQDatastoreTabra::getOption, void (TQDatastoreTabra::*)(long, TQAny&));
// Both option calls take a non-const TQAny&, so a caller needs a named, modifiable TQAny even to
// set a value; a temporary does not bind.
VLO_MEMBER(TQDatastoreTabra::setOption, void (TQDatastoreTabra::*)(long, TQAny&));
VLO_MEMBER(TQDatastoreTabra::evaluate, TQAny (TQDatastoreTabra::*)(TQCQExpr*));
VLO_MEMBER(TQDatastoreTabra::evaluate, TQAny (TQDatastoreTabra::*)(tqQuery*));
// The return type is the general tqResultSetCursor*. Narrowing it to a derived cursor would not
// fit, even where callers still compiled.
VLO_MEMBER(TQDatastoreTabra::execute, tqResultSetCursor* (TQDatastoreTabra::*)(TQCQExpr*));
VLO_MEMBER(TQDatastoreTabra::execute, tqResultSetCursor* (TQDatastoreTabra::*)(tqQuery*));
VLO_MEMBER(TQDatastoreTabra::execute, tqResultSetCursor* (TQDatastoreTabra::*)(const char*, short, const TQNVPair*));
// These three overloads take the same inputs as execute, with a tqCallback* added last and no
// cursor returned.
VLO_MEMBER(TQDatastoreTabra::executeWithCallback, void (TQDatastoreTabra::*)(TQCQExpr*, tqCallback*));
VLO_MEMBER(TQDatastoreTabra::executeWithCallback, void (TQDatastoreTabra::*)(tqQuery*, tqCallback*));
VLO_MEMBER(TQDatastoreTabra::executeWithCallback, void (TQDatastoreTabra::*)(const char*, short, const TQNVPair*, tqCallback*));
// Second createQuery overload; the text form is pinned further up, and neither line covers the
// other.
VLO_MEMBER(TQDatastoreTabra::createQuery, tqQuery* (TQDatastoreTabra::*)(TQCQExpr*));
VLO_MEMBER(TQDatastoreTabra::addObject, void (TQDatastoreTabra::*)(tqDataObject*));
VLO_MEMBER(TQDatastoreTabra::deleteObject, void (TQDatastoreTabra::*)(tqDataObject*));
VLO_MEMBER(TQDatastoreTabra::retrieveObject, void (TQDatastoreTabra::*)(tqDataObject*));
VLO_MEMBER(TQDatastoreTabra::updateObject, void (TQDatastoreTabra::*)(tqDataObject*));
VLO_MEMBER(TQDatastoreTabra::commit, void (TQDatastoreTabra::*)());
VLO_MEMBER(TQDatastoreTabra::rollback, void (TQDatastoreTabra::*)());
// The flag is an int, and the member is not const. A change to bool or an added const alters the
// pointer type and fails here.
VLO_MEMBER(TQDatastoreTabra::isConnected, int (TQDatastoreTabra::*)());
VLO_MEMBER(TQDatastoreTabra::connection, TQHandle* (TQDatastoreTabra::*)());
VLO_MEMBER(TQDatastoreTabra::handle, TQHandle* (TQDatastoreTabra::*)(const char*));
VLO_MEMBER(TQDatastoreTabra::listDataSources, tqCollection* (TQDatastoreTabra::*)());
// The long& needs a real long variable from the caller; an int or a literal does not bind. The
// type does not say who releases the returned strings.
VLO_MEMBER(TQDatastoreTabra::listDataSourceNames, TQString* (TQDatastoreTabra::*)(long&));
VLO_MEMBER(TQDatastoreTabra::listEntities, tqCollection* (TQDatastoreTabra::*)());
VLO_MEMBER(TQDatastoreTabra::listEntityNames, TQString* (TQDatastoreTabra::*)(long&));
VLO_MEMBER(TQDatastoreTabra::listEntityAttrs, tqCollection* (TQDatastoreTabra::*)(const char*));
VLO_MEMBER(TQDatastoreTabra::listEntityAttrNames, TQString* (TQDatastoreTabra::*)(const char*, long&));
VLO_MEMBER(TQDatastoreTabra::datastoreDef, tqDatastoreDef* (TQDatastoreTabra::*)());
VLO_MEMBER(TQDatastoreTabra::registerMapping, TQString (TQDatastoreTabra::*)(TQNVPair*));
VLO_MEMBER(TQDatastoreTabra::unRegisterMapping, void (TQDatastoreTabra::*)(const char*));
VLO_MEMBER(TQDatastoreTabra::listMappingNames, TQString* (TQDatastoreTabra::*)(long&));
VLO_MEMBER(TQDatastoreTabra::getMapping, tqSchemaMapping* (TQDatastoreTabra::*)(const char*));
VLO_MEMBER(TQDatastoreTabra::getExtension, tqExtension* (TQDatastoreTabra::*)(const char*));
VLO_MEMBER(TQDatastoreTabra::addExtension, void (TQDatastoreTabra::*)(const char*, tqExtension*));
VLO_MEMBER(TQDatastoreTabra::removeExtension, void (TQDatastoreTabra::*)(const char*));
VLO_MEMBER(TQDatastoreTabra::listExtensionNames, TQString* (TQDatastoreTabra::*)(long&));
VLO_MEMBER(TQDatastoreTabra::createDDO, TQDDO* (TQDatastoreTabra::*)(const char*, long));
VLO_MEMBER(TQDatastoreTabra::environment, TQHandle* (TQDatastoreTabra::*)());

// TQDatastoreDefTabra
VLO_MAKES(TQDatastoreDefTabra, tqDatastore*);
// The constructor above is tried with the general tqDatastore*. One that demanded a derived
// datastore would fail, because a base pointer does not convert down implicitly.
VLO_MEMBER(TQDatastoreDefTabra::createEntity, tqEntityDef* (TQDatastoreDefTabra::*)());
VLO_MEMBER(TQDatastoreDefTabra::getEntity, tqEntityDef* (TQDatastoreDefTabra::*)(const char*));
VLO_MEMBER(TQDatastoreDefTabra::listEntities, tqCollection* (TQDatastoreDefTabra::*)());
VLO_MEMBER(TQDatastoreDefTabra::listEntityNames, TQString* (TQDatastoreDefTabra::*)(long&));
VLO_MEMBER(TQDatastoreDefTabra::listEntityAttrs, tqCollection* (TQDatastoreDefTabra::*)(const char*));
VLO_MEMBER(TQDatastoreDefTabra::listEntityAttrNames, TQString* (TQDatastoreDefTabra::*)(const char*, long&));
VLO_MEMBER(TQDatastoreDefTabra::add, void (TQDatastoreDefTabra::*)(tqEntityDef*));
VLO_MEMBER(TQDatastoreDefTabra::del, void (TQDatastoreDefTabra::*)(tqEntityDef*));
VLO_MEMBER(TQDatastoreDefTabra::datastoreAdmin, tqDatastoreAdmin* (TQDatastoreDefTabra::*)());
VLO_MEMBER(TQDatastoreDefTabra::getSchemaName, TQString (TQDatastoreDefTabra::*)());
VLO_MEMBER(TQDatastoreDefTabra::setSchemaName, void (TQDatastoreDefTabra::*)(const char*));
VLO_MEMBER(TQDatastoreDefTabra::listPrimaryKeyNames, TQString* (TQDatastoreDefTabra::*)(const char*, long&));
// The extra string sits before the long&, so this is a separate overload and not the shorter form
// with a default argument.
VLO_MEMBER(TQDatastoreDefTabra::listPrimaryKeyNames, TQString* (TQDatastoreDefTabra::*)(const char*, const char*, long&));
VLO_MEMBER(TQDatastoreDefTabra::listForeignKeyNames, TQString* (TQDatastoreDefTabra::*)(const char*, long&));
// A plain function pointer fits only a static member, so this mapping must stay callable without a
// TQDatastoreDefTabra object.
VLO_MEMBER(TQDatastoreDefTabra::_mapSQLTypeToAttrType, unsigned short (*)(short));

