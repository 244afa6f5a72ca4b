#pragma once
// An actor that holds child actors in order: draws them inside its own
// transform, updates them with its own (rate-scaled) step, and passes
// commands, messages and tween operations down to them.

#include <vector>

#include "Actor.h"
#include "LuaReference.h"
#include "RageColor.h"

class ActorFrame : public Actor
{
public:
	ActorFrame();
	// Copies the children only when the frame owns them.
	ActorFrame(const ActorFrame &other);
	~ActorFrame() override;

	void HandleMessage(const Message &msg) override;
	Actor *Copy() const override { return new ActorFrame(*this); }
	void InitState() override;
	// With AutoLoadChildren, the children first; then the frame's attributes.
	void LoadFromNode(const XNode *pNode) override;
	void BeginDraw() override;
	void DrawPrimitives() override;
	void EndDraw() override;
	void UpdateInternal(float fDeltaTime) override;
	// The children stop too only when the fallback theme was loaded.
	void StopTweening() override;
	void FinishTweening() override;
	void HurryTweening(float fFactor) override;
	// The largest of the frame's own and each child's (plus the frame's hibernation).
	float GetTweenTimeLeft() const override;
	void SetZTestMode(ZTestMode mode) override;
	void SetZWrite(bool b) override;
	void PushSelf(lua_State *L) override;
	void RunCommands(const LuaReference &cmd, const LuaReference *pParams = nullptr) override;
	void RunCommandsRecursively(const LuaReference &cmd, const LuaReference *pParams = nullptr) override;
	void RunCommandsOnLeaves(const LuaReference &cmd, const LuaReference *pParams = nullptr) override;
	// Rates not above 0 (and NaN) are ignored.
	void SetUpdateRate(float fRate) override;
	float GetUpdateRate() override { return m_fUpdateRate; }

	virtual void AddChild(Actor *pActor);
	// Removes the first entry; never deletes it.
	virtual void RemoveChild(Actor *pActor);
	virtual bool AutoLoadChildren() const { return false; }
	virtual void RunCommandsOnChildren(const LuaReference &cmd, const LuaReference *pParams = nullptr);
	virtual void SetPropagateCommands(bool b) { m_bPropagateCommands = b; }

	const std::vector<Actor *> &GetChildren() const { return m_SubActors; }
	int GetNumChildren() const { return static_cast<int>(m_SubActors.size()); }
	// The first child whose name, or non-empty alternative name, matches.
	Actor *GetChild(const std::string &sName);
	// Empties the child list without deleting the children.
	void RemoveAllChildren() { m_SubActors.clear(); }
	void DeleteAllChildren();
	void MoveToTail(Actor *pActor);
	void MoveToHead(Actor *pActor);
	// Adds every child to the other frame, then empties this list.
	void TransferChildren(ActorFrame *pOther);
	// Stable sort of the children by draw order.
	void SortByDrawOrder();
	// The frame's own command of that name run on its children (or leaves).
	void PlayCommandOnChildren(const std::string &sName, const LuaReference *pParams = nullptr);
	void PlayCommandOnLeaves(const std::string &sName, const LuaReference *pParams = nullptr);
	// Children from the "children" node, else from the numbered nodes; sorted by draw order.
	void LoadChildrenFromNode(const XNode *pNode);

	void SetDeleteChildren(bool b) { m_bDeleteChildren = b; }
	void SetOwnsChildren(bool b) { m_bDeleteChildren = b; }
	bool GetDeleteChildren() const { return m_bDeleteChildren; }
	void SetDrawByZPosition(bool b) { m_bDrawByZPosition = b; }
	void SetUpdateFunction(const LuaReference &ref) { m_UpdateFunction = ref; }
	void SetDrawFunction(const LuaReference &ref) { m_DrawFunction = ref; }
	const LuaReference &GetDrawFunction() const { return m_DrawFunction; }
	// The field of view the frame draws its children with; -1: the parent's.
	float GetFOV() const { return m_fFOV; }
	void SetFOV(float fFOV) { m_fFOV = fFOV; }
	void SetVanishPoint(float fX, float fY) { m_fVanishX = fX; m_fVanishY = fY; }
	void SetOverrideLighting(bool bOverride, bool bLighting) { m_bOverrideLighting = bOverride; m_bLighting = bLighting; }
	bool GetOverrideLighting() const { return m_bOverrideLighting; }
	bool GetLighting() const { return m_bLighting; }
	void SetAmbientLightColor(const RageColor &c) { m_ambientColor = c; }
	void SetDiffuseLightColor(const RageColor &c) { m_diffuseColor = c; }
	void SetSpecularLightColor(const RageColor &c) { m_specularColor = c; }
	const RageColor &GetAmbientLightColor() const { return m_ambientColor; }
	const RageColor &GetDiffuseLightColor() const { return m_diffuseColor; }
	const RageColor &GetSpecularLightColor() const { return m_specularColor; }
	void SetLightDirection(float fX, float fY, float fZ) { m_lightDirection = {fX, fY, fZ}; }

	// The light colour of a node attribute text: "r,g,b[,a]" or "#RRGGBB[AA]";
	// white for anything else.
	static RageColor ParseLightColor(const std::string &sText);

protected:
	std::vector<Actor *> m_SubActors;
	bool m_bPropagateCommands = false;
	bool m_bDeleteChildren = false;
	bool m_bDrawByZPosition = false;
	LuaReference m_UpdateFunction;
	LuaReference m_DrawFunction;
	float m_fUpdateRate = 1.0f;
	float m_fFOV = -1.0f;
	float m_fVanishX;
	float m_fVanishY;
	bool m_bOverrideLighting = false;
	bool m_bLighting = false;
	RageColor m_ambientColor{1, 1, 1, 1};
	RageColor m_diffuseColor{1, 1, 1, 1};
	RageColor m_specularColor{1, 1, 1, 1};
	Vector3 m_lightDirection{0, 0, 1};
};

// The frame theme files make: it owns its children and loads them from its node.
class ActorFrameAutoDeleteChildren : public ActorFrame
{
public:
	ActorFrameAutoDeleteChildren() { m_bDeleteChildren = true; }
	Actor *Copy() const override { return new ActorFrameAutoDeleteChildren(*this); }
	bool AutoLoadChildren() const override { return true; }
};
