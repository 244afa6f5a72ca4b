#include "LuaExpressionTransform.h"

#include <cmath>

#include "lua.h"

#include "LuaManager.h"
#include "LuaScript.h"
#include "RageException.h"

LuaExpressionTransform::~LuaExpressionTransform() { ClearCache(); }

void LuaExpressionTransform::TransformActor(Actor &actor, int iItemIndex, int iNumItems, float fPositionOffset) const
{
	lua_State *L = LUA->Get();
	m_exprTransformFunction.PushValue(L);
	ASSERT(!lua_isnil(L, -1));
	actor.PushSelf(L);
	lua_pushnumber(L, fPositionOffset);
	lua_pushinteger(L, iItemIndex);
	lua_pushinteger(L, iNumItems);
	std::string sError = "Lua error in Transform function: ";
	LuaRunFunctionOnStack(L, sError, 4, 0, true);
	LUA->Release(L);
}

const TweenState &LuaExpressionTransform::GetCachedTransform(int iItemIndex, int iNumItems, float fPositionOffset) const
{
	const auto key = std::make_pair(fPositionOffset, iItemIndex);
	auto it = m_mapPositionToTweenStateCache.find(key);
	if (it != m_mapPositionToTweenStateCache.end())
		return it->second;

	Actor temp;
	TransformActor(temp, iItemIndex, iNumItems, fPositionOffset);
	return m_mapPositionToTweenStateCache[key] = temp.DestTweenState();
}

void LuaExpressionTransform::TransformActorCached(Actor &actor, int iItemIndex, int iNumItems, float fPositionOffset) const
{
	const float fStep = 1.0f / static_cast<float>(m_iNumSubdivisions);
	const float q = fPositionOffset / fStep;
	// Past 2^23 every float is whole already.
	const bool bWhole = std::fabs(q) >= 8388608.0f;
	const float fLow = (bWhole ? q : std::floor(q)) * fStep;
	const float fHigh = (bWhole ? q : std::ceil(q)) * fStep;

	TweenState &target = actor.DestTweenState();
	if (fLow == fHigh)
	{
		target = GetCachedTransform(iItemIndex, iNumItems, fHigh);
		return;
	}
	// Copies: fetching the second may insert into the cache.
	const TweenState low = GetCachedTransform(iItemIndex, iNumItems, fLow);
	const TweenState high = GetCachedTransform(iItemIndex, iNumItems, fHigh);
	ActorState::MakeWeightedAverage(target, low, high, (fPositionOffset - fLow) / (fHigh - fLow));
}
