#pragma once
// Lays out list items through a theme's Lua function f(actor, offset, index,
// count), caching the tween state it produces per (offset, index) so a
// scrolling list calls Lua once per distinct place and blends in between.

#include <map>
#include <utility>

#include "Actor.h"
#include "LuaReference.h"

class LuaExpressionTransform
{
public:
	LuaExpressionTransform() = default;
	~LuaExpressionTransform();

	// Leaves the cache alone: an owner changing the function clears it.
	void SetFunction(const LuaReference &ref) { m_exprTransformFunction = ref; }
	void SetNumSubdivisions(int iNumSubdivisions) { m_iNumSubdivisions = iNumSubdivisions; }
	int GetNumSubdivisions() const { return m_iNumSubdivisions; }

	// Runs the function on the actor, without the cache.
	void TransformActor(Actor &actor, int iItemIndex, int iNumItems, float fPositionOffset) const;
	// From the cache, computed on a temporary actor first when absent.
	const TweenState &GetCachedTransform(int iItemIndex, int iNumItems, float fPositionOffset) const;
	// Sets the actor's destination state from the cache, blending between
	// the neighbouring subdivisions.
	void TransformActorCached(Actor &actor, int iItemIndex, int iNumItems, float fPositionOffset) const;

	void ClearCache() { m_mapPositionToTweenStateCache.clear(); }

private:
	LuaReference m_exprTransformFunction;
	int m_iNumSubdivisions = 1;
	// Keyed by (offset, item index); the item count is not part of the key.
	mutable std::map<std::pair<float, int>, TweenState> m_mapPositionToTweenStateCache;
};
