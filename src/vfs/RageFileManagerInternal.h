#pragma once
// The mount table shared by the file manager's sources. Not for use outside
// the file layer.

#include <string>
#include <vector>

class RageFileDriver;

struct LoadedDriver
{
	RageFileDriver *m_pDriver = nullptr; // owned
	std::string m_sType, m_sRoot, m_sMountPoint;
	int m_iRefs = 0;

	// The driver path of a normalised virtual path; empty when this mount
	// does not cover it.
	std::string GetPath(const std::string &path) const;
};

class RageEvent;

// The manager lock, and the mount list it guards (newest first).
RageEvent &ManagerMutex();
const std::vector<LoadedDriver *> &MountList();

// Copies the mount list, newest first, with a reference on every entry.
void ReferenceAllDrivers(std::vector<LoadedDriver *> &list);
void UnreferenceAllDrivers(std::vector<LoadedDriver *> &list);

// Holds references on every mount for a scope.
class ReferencedDrivers
{
public:
	ReferencedDrivers() { ReferenceAllDrivers(m_List); }
	~ReferencedDrivers() { UnreferenceAllDrivers(m_List); }
	ReferencedDrivers(const ReferencedDrivers &) = delete;
	ReferencedDrivers &operator=(const ReferencedDrivers &) = delete;
	const std::vector<LoadedDriver *> &List() const { return m_List; }

private:
	std::vector<LoadedDriver *> m_List;
};

// True when a normalised virtual path still climbs out with a ".." component.
bool PathClimbsOut(const std::string &path);
