// What the crew manager knows of the separately installed crew add-on UMMU:
// the files it checks or reads, the class of its vessels and the place where
// users get it. Paths are relative to the host's root folder, written as the
// simulator's users write them.
#ifndef CREW_UMMUADDON_H
#define CREW_UMMUADDON_H

// Its presence alone says that the add-on is installed.
const char UMMU_MODULE_FILE[] = "modules\\UMmu.dll";
// First line: the add-on's version as a decimal number.
const char UMMU_VERSION_FILE[] = "meshes\\UMmu\\ver.dtf";
// Only the names of these files are read: mesh part, function and type code.
const char UMMU_IDENTITY_PATTERN[] = "config\\UMMUIdConfig\\*.cfg";
// The vessel class of EVA and transfer vessels.
const char UMMU_CLASS_NAME[] = "UMmu";
// Identifier of the airlock point that every ship running the crew component
// publishes.
const char UMMU_AIRLOCK_ID[] = "UMmu";
// Identifier of the member point that an EVA or transfer vessel carries last
// among its points for parents; its position is (valueA, valueB, weight).
const char UMMU_MEMBER_ID[] = "U-Mm";
// Names of EVA vessels and of transfer vessels (followed by the receiver's name).
const char UMMU_EVA_PREFIX[] = "UMmu_";
const char UMMU_TRANSFER_PREFIX[] = "UMmuT";
// Vessels whose class name begins with this (case counts) are crew vessels.
const char UMMU_CLASS_PREFIX[] = "UMmu";
// The member's record, written right before its vessel is made: for an EVA
// figure, and for the ship that takes a transferred member in.
const char UMMU_EVA_RECORD_FILE[] = "config\\UMmutmp.cfg";
const char UMMU_TRANSFER_RECORD_FILE[] = "config\\UMmutmpT.cfg";
// Key of a crew member's scenario line.
const char UMMU_SCENARIO_KEY[] = "UMMUCREW";

// Versions below this one get the "outdated" notice.
const float UMMU_CURRENT_VERSION = 2.0f;

// Where users download the add-on; shown in every notice that asks for it.
const char UMMU_DOWNLOAD_ADDRESS[] = "https://www.orbithangar.com/search.php?search=UMMU";

#endif
