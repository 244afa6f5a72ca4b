#include "LuaTestFixture.h"

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "LuaBinding.h"
#include "PlayerNumber.h"

namespace
{
// Calls a function for every message of one name.
class CallbackSubscriber : public MessageSubscriber
{
public:
	CallbackSubscriber(const std::string &sName, std::function<void(const Message &)> fn) : m_Fn(std::move(fn))
	{
		SubscribeToMessage(sName);
	}
	~CallbackSubscriber() override { UnsubscribeAll(); }
	void HandleMessage(const Message &msg) override { m_Fn(msg); }

private:
	std::function<void(const Message &)> m_Fn;
};
} // namespace

using MessageManagerTest = LuaFixture;

TEST_F(MessageManagerTest, ScriptBroadcastHandsItsTableToNativeSubscribers)
{
	std::string sSeen;
	CallbackSubscriber sub("FromScript", [&](const Message &msg) {
		EXPECT_TRUE(msg.IsFromLua());
		EXPECT_TRUE(MessageManager::BroadcastIsFromLua());
		lua_State *L = LUA->Get();
		msg.PushParam(L, "value");
		sSeen = lua_tostring(L, -1);
		lua_pop(L, 1);
		lua_pushstring(L, "from-handler");
		msg.StoreParamFromStack(L, "reply");
		LUA->Release(L);
	});
	EXPECT_EQ(Eval("(function() local t = { value = 'hello' } "
		       "local bus = MESSAGEMAN:Broadcast('FromScript', t) return t.reply end)()"),
		  "from-handler");
	EXPECT_EQ(sSeen, "hello");
	EXPECT_FALSE(MessageManager::BroadcastIsFromLua());
}

TEST_F(MessageManagerTest, ScriptBroadcastArguments)
{
	std::vector<std::string> vsParamTypes;
	CallbackSubscriber sub("X", [&](const Message &msg) {
		lua_State *L = LUA->Get();
		msg.PushParamTable(L);
		vsParamTypes.push_back(luaL_typename(L, -1));
		lua_pop(L, 1);
		LUA->Release(L);
	});
	CallbackSubscriber numbered("5", [&](const Message &) { vsParamTypes.push_back("five"); });
	EXPECT_EQ(Run("assert(MESSAGEMAN:Broadcast('X') == MESSAGEMAN) MESSAGEMAN:Broadcast('X', nil) "
		      "MESSAGEMAN:Broadcast(5)"),
		  "");
	EXPECT_EQ(vsParamTypes, (std::vector<std::string>{"nil", "nil", "five"}));
	const std::string sError = Run("MESSAGEMAN:Broadcast('X', 5)");
	EXPECT_NE(sError.find("(table or nil expected, got number)"), std::string::npos) << sError;
}

TEST_F(MessageManagerTest, FromLuaFlagFollowsNestedDeliveries)
{
	std::vector<bool> vbSeen;
	CallbackSubscriber inner("Inner", [&](const Message &) { vbSeen.push_back(MessageManager::BroadcastIsFromLua()); });
	CallbackSubscriber outer("Outer", [&](const Message &) {
		vbSeen.push_back(MessageManager::BroadcastIsFromLua());
		MESSAGEMAN->Broadcast("Inner");
		vbSeen.push_back(MessageManager::BroadcastIsFromLua());
	});
	EXPECT_EQ(Run("MESSAGEMAN:Broadcast('Outer')"), "");
	EXPECT_EQ(vbSeen, (std::vector<bool>{true, false, true}));
	EXPECT_EQ(Eval("MESSAGEMAN:BroadcastIsFromLua()"), "false");
}

TEST_F(MessageManagerTest, HandlerUnsubscribingALaterSubscriberMidDelivery)
{
	int iCalls = 0;
	std::unique_ptr<CallbackSubscriber> pA, pB;
	// Whichever is delivered to first deletes the other, which is later in
	// the delivery and must then be skipped.
	pA = std::make_unique<CallbackSubscriber>("Churn", [&](const Message &) {
		++iCalls;
		pB.reset();
	});
	pB = std::make_unique<CallbackSubscriber>("Churn", [&](const Message &) {
		++iCalls;
		pA.reset();
	});
	CallbackSubscriber survivor("Churn", [&](const Message &) { ++iCalls; });
	MESSAGEMAN->Broadcast("Churn");
	EXPECT_EQ(iCalls, 2);
}

TEST_F(MessageManagerTest, SubscriptionsAndBuiltInNames)
{
	RecordingSubscriber sub("CoinsChanged");
	EXPECT_TRUE(MessageManager::IsSubscribedToMessage(&sub, Message_CoinsChanged));
	EXPECT_FALSE(MessageManager::IsSubscribedToMessage(&sub, "NobodyListens"));
	MessageManager::Subscribe(&sub, "CoinsChanged"); // a second time changes nothing
	MESSAGEMAN->Broadcast(Message_CoinsChanged);
	EXPECT_EQ(sub.m_vsMessages.size(), 1u);

	EXPECT_EQ(MessageKindToString(Message_CurrentGameChanged), "CurrentGameChanged");
	EXPECT_EQ(MessageKindToString(Message_MouseWheelDown), "MouseWheelDown");
	EXPECT_EQ(MessageKindToString(MessageKind_Invalid), "");
	MESSAGEMAN->Broadcast("NobodyListens");
}

TEST_F(MessageManagerTest, CopiedSubscriberReceivesTheSameMessages)
{
	RecordingSubscriber original("Shared");
	{
		RecordingSubscriber copy(original);
		MESSAGEMAN->Broadcast("Shared");
		EXPECT_EQ(copy.m_vsMessages.size(), 1u);
	}
	EXPECT_EQ(original.m_vsMessages.size(), 1u);
}

TEST_F(MessageManagerTest, BroadcastForPlayerSetsThePlayer)
{
	std::vector<std::string> vsPlayers;
	CallbackSubscriber sub("Joined", [&](const Message &msg) {
		lua_State *L = LUA->Get();
		msg.PushParam(L, "Player");
		vsPlayers.push_back(lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1));
		lua_pop(L, 1);
		LUA->Release(L);
	});
	MESSAGEMAN->BroadcastForPlayer("Joined", PLAYER_2);
	MESSAGEMAN->BroadcastForPlayer("Joined", PlayerNumber_Invalid);
	EXPECT_EQ(vsPlayers, (std::vector<std::string>{"PlayerNumber_P2", "nil"}));
}

TEST_F(MessageManagerTest, LoggingAndChaining)
{
	EXPECT_EQ(Run("assert(MESSAGEMAN:SetLogging(true) == MESSAGEMAN) MESSAGEMAN:Broadcast('LoggedOnce')"), "");
	EXPECT_TRUE(LogContains("MESSAGEMAN:Broadcast: LoggedOnce"));
	EXPECT_EQ(Run("MESSAGEMAN:SetLogging() MESSAGEMAN:Broadcast('NotLogged')"), "");
	EXPECT_FALSE(LogContains("MESSAGEMAN:Broadcast: NotLogged"));
}

TEST_F(MessageManagerTest, FailingScriptIsReportedToScriptErrorSubscribers)
{
	RecordingSubscriber errors("ScriptError");
	lua_State *L = LUA->Get();
	std::string sError;
	EXPECT_FALSE(LuaRunScript(L, "local secret = 7\nerror('reported-failure')", "@Themes/x.lua", sError, 0, 0, true));
	LUA->Release(L);
	EXPECT_TRUE(LogContains("WARNING: Themes/x.lua:2: reported-failure"));
	EXPECT_TRUE(LogContains("Themes/x.lua:2: main(secret = 7)"));
	ASSERT_EQ(errors.m_vsMessages.size(), 1u);
	EXPECT_NE(errors.m_vsMessages[0].find("reported-failure"), std::string::npos);
	EXPECT_NE(errors.m_vsMessages[0].find("(secret = 7)"), std::string::npos) << errors.m_vsMessages[0];
}

TEST_F(MessageManagerTest, WorkerAndMainThreadBroadcastWithoutDeadlock)
{
	// The main thread's handler runs Lua while a worker holding the Lua lock
	// broadcasts; both must finish.
	CallbackSubscriber mainHandler("FromMain", [&](const Message &) {
		for (int i = 0; i < 50; ++i)
			EXPECT_EQ(Run("local x = 1"), "");
	});
	int iWorkerDeliveries = 0;
	CallbackSubscriber workerHandler("FromWorker", [&](const Message &) { ++iWorkerDeliveries; });

	auto worker = std::async(std::launch::async, [] {
		for (int i = 0; i < 50; ++i)
		{
			lua_State *L = LUA->Get();
			MESSAGEMAN->Broadcast("FromWorker");
			LUA->Release(L);
		}
	});
	for (int i = 0; i < 50; ++i)
		MESSAGEMAN->Broadcast("FromMain");
	ASSERT_EQ(worker.wait_for(std::chrono::seconds(10)), std::future_status::ready);
	EXPECT_EQ(iWorkerDeliveries, 50);
}

TEST_F(MessageManagerTest, TypedParametersReachLua)
{
	std::string sSeen;
	CallbackSubscriber sub("Typed", [&](const Message &msg) {
		lua_State *L = LUA->Get();
		msg.PushParamTable(L);
		lua_setglobal(L, "params");
		LUA->Release(L);
		sSeen = Eval("tostring(params.b) .. params.i .. params.f .. params.s");
	});
	Message msg("Typed");
	msg.SetParam("b", true);
	msg.SetParam("i", 3);
	msg.SetParam("f", 0.5f);
	msg.SetParam("s", "text");
	MESSAGEMAN->Broadcast(msg);
	EXPECT_TRUE(msg.IsBroadcast());
	EXPECT_EQ(sSeen, "true30.5text");
}
