#pragma once
// Bits of the option words that the item operations read, by name. One bit
// means one thing within a kind of operation only: 0x2000 asks a create or
// update for check-in, and a retrieval of links for the linked items' full
// detail.

// Creating and updating an item (the datastore's add and update, a content
// object's own add and update, the routing's item writes): the check-in
// flag of every request but the creates, and the word that an add without
// options hands on.
constexpr long TQ_LU_CHECKIN = 0x2000;
// The check-in flag of the create requests, and the word that an update
// without options hands on.
constexpr long kItemCheckInOnCreate = 0x4000;

// A content object's add: its item alone, with no content to store (the
// word an add hands on when there is no content).
constexpr int kAddItemWithoutContent = 10;

// Retrieving an item or its content: check the item out while retrieving it.
constexpr long kRetrieveCheckOut = 0x4000;

// Retrieving links: the detail of the linked items.
constexpr long TQ_LU_CONTENT_LEVELTWO = 0x2000;
constexpr long TQ_LU_CONTENT_LEVELTWO_COUNT = 0x4000;
