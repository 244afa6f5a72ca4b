#pragma once
// Registries of named driver factories. Each driver kind keeps one
// `DriverRegistry`; every driver source file registers its factories from its
// static initialiser, and the kind's factory creates drivers by name.

#include <map>
#include <string>

// Common base of every registered driver.
class RageDriver
{
public:
	virtual ~RageDriver() = default;
};

// Makes a new driver that the caller owns, or null.
using RageDriverFactory = RageDriver *(*)();

// Orders driver names without regard to case: bytes are upper-cased through
// UpperCaseTable and compared as signed bytes; a shorter name that equals the
// start of a longer one sorts first.
struct DriverNameLess
{
	bool operator()(const std::string &a, const std::string &b) const;
};

// One static object per driver kind. It must live in zero-initialised static
// storage: the map is made by the first registration, whichever static
// initialiser runs first, and is never freed.
struct DriverRegistry
{
	std::map<std::string, RageDriverFactory, DriverNameLess> *m_pRegistrees;
};

// Adds a factory to a registry under a name; a driver source file defines one
// static object per name it offers. A name already in the registry (in any
// letter case) is a fatal error.
struct RegisterRageDriver
{
	RegisterRageDriver(DriverRegistry &registry, const std::string &sName, RageDriverFactory pfn);
};

// Calls the factory registered under the name; null when there is none.
RageDriver *CreateDriverByName(const DriverRegistry &registry, const std::string &sName);
