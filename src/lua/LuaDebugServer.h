#pragma once
// The socket side of the theme-script debugger: a TCP server on an IPv4
// address serving one client at a time, cutting the byte stream into framed
// messages for the engine and sending the engine's responses and events with
// sequence numbers of its own (restarting at 1 on every connection).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "LuaDebugMessage.h"
#include "RageThreads.h"

namespace LuaDebug
{
	class Debugger;
	struct Connection;
	struct Listener;

	class Server
	{
	public:
		Server(int port, const std::string &host, Debugger *debugger);
		// Stops first: see stop().
		virtual ~Server();
		Server(const Server &) = delete;
		Server &operator=(const Server &) = delete;

		// Binds and listens (backlog 1); false with the reason on failure.
		bool Listen(std::string &error);
		// Starts the accepting thread.
		void Run();
		// Ends accepting and the connection (which sends "terminated"), then
		// hands the engine a "disconnect" that resumes a stopped script.
		virtual void stop();
		virtual void handleConnection(std::unique_ptr<Connection> connection);
		virtual uint64_t getConnectedClientsCount() const { return m_connectedClients.load(); }

	private:
		static int AcceptThreadMain(void *server);
		static int ConnectionThreadMain(void *server);
		void AcceptLoop();
		// True when the connection ended with the response to the client's
		// own "disconnect".
		bool Serve(Connection &connection);
		bool SendDapMessage(Connection &connection, const Message &message);
		bool ReadExactly(Connection &connection, char *destination, size_t count);

		std::atomic<bool> m_running{false};
		std::atomic<uint64_t> m_connectedClients{0};
		Debugger *m_debugger;

		int m_port;
		std::string m_host;
		bool m_stopped = false;
		std::unique_ptr<Listener> m_listener;
		std::unique_ptr<RageThread> m_acceptThread;
		std::unique_ptr<RageThread> m_connectionThread;
		std::unique_ptr<Connection> m_acceptedConnection; // handed to the new connection thread
	};

	// Reads "HOST:PORT" as the URL "tcp://HOST:PORT"; false for text without a
	// host, without a port or with a port outside 1-65535.
	bool ParseServerAddress(const std::string &address, std::string &host, int &port);
	// Starts a server on the address ("127.0.0.1:8173" when empty), or logs
	// why not and gives none. `paused` makes the first Lua code stop.
	std::unique_ptr<Server> StartServer(Debugger *debugger, const std::string &address, bool paused);
}
