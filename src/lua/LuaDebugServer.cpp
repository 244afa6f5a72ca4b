#include "LuaDebugServer.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

#include <utility> // before Boost 1.74.0's Asio, which uses std::exchange without it
#include <boost/asio.hpp>

#include "LuaDebugger.h"
#include "RageLog.h"

namespace LuaDebug
{
	using boost::asio::ip::tcp;

	struct Listener
	{
		boost::asio::io_context io;
		tcp::acceptor acceptor{io};
	};

	struct Connection
	{
		explicit Connection(tcp::socket s) : socket(std::move(s)) {}
		tcp::socket socket;
	};

	namespace
	{
		constexpr size_t INITIAL_BUFFER = 1024;
		constexpr int WAIT_MS = 50;

		void Warn(const char *text)
		{
			if (LOG != nullptr)
				LOG->LogWarning("%s", text);
		}

		void Info(const char *text)
		{
			if (LOG != nullptr)
				LOG->LogInfo("%s", text);
		}

		// 1 when ready, 0 on time-out, -1 on an error or hang-up without data.
		int WaitFor(int fd, short events)
		{
			pollfd entry{fd, events, 0};
			const int result = ::poll(&entry, 1, WAIT_MS);
			if (result == 0 || (result < 0 && errno == EINTR))
				return 0;
			if (result < 0 || (entry.revents & events) == 0)
				return -1;
			return 1;
		}

		bool HasHeaderEnd(const std::vector<char> &buffer, size_t filled)
		{
			return std::string_view(buffer.data(), filled).find("\r\n\r\n") != std::string_view::npos;
		}

		bool IsResponseTo(const Message &message, const char *command)
		{
			return message["type"] == "response" && message["command"] == command;
		}
	}

	Server::Server(int port, const std::string &host, Debugger *debugger)
		: m_debugger(debugger), m_port(port), m_host(host), m_listener(new Listener)
	{
	}

	Server::~Server() { Server::stop(); }

	bool Server::Listen(std::string &error)
	{
		boost::system::error_code ec;
		const auto address = boost::asio::ip::make_address_v4(m_host, ec);
		tcp::acceptor &acceptor = m_listener->acceptor;
		if (!ec)
			acceptor.open(tcp::v4(), ec);
		if (!ec)
			acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
		if (!ec)
			acceptor.bind(tcp::endpoint(address, static_cast<unsigned short>(m_port)), ec);
		if (!ec)
			acceptor.listen(1, ec);
		if (!ec)
			acceptor.non_blocking(true, ec);
		if (ec)
		{
			error = ec.message();
			boost::system::error_code ignored;
			acceptor.close(ignored);
			return false;
		}
		return true;
	}

	void Server::Run()
	{
		m_running = true;
		m_acceptThread = std::make_unique<RageThread>();
		m_acceptThread->SetName("LuaDebugger accept");
		m_acceptThread->Create(AcceptThreadMain, this);
	}

	int Server::AcceptThreadMain(void *server)
	{
		static_cast<Server *>(server)->AcceptLoop();
		return 0;
	}

	int Server::ConnectionThreadMain(void *server)
	{
		auto *self = static_cast<Server *>(server);
		self->handleConnection(std::move(self->m_acceptedConnection));
		return 0;
	}

	void Server::AcceptLoop()
	{
		tcp::acceptor &acceptor = m_listener->acceptor;
		while (m_running)
		{
			if (WaitFor(acceptor.native_handle(), POLLIN) != 1)
				continue;
			boost::system::error_code ec;
			tcp::socket socket(m_listener->io);
			acceptor.accept(socket, ec);
			if (ec)
				continue;
			if (getConnectedClientsCount() != 0)
			{
				// One client at a time: a further one is closed at once.
				socket.close(ec);
				continue;
			}
			if (m_connectionThread)
			{
				m_connectionThread->Wait();
				m_connectionThread.reset();
			}
			socket.non_blocking(true, ec);
			m_connectedClients = 1;
			m_acceptedConnection = std::make_unique<Connection>(std::move(socket));
			m_connectionThread = std::make_unique<RageThread>();
			m_connectionThread->SetName("LuaDebugger connection");
			m_connectionThread->Create(ConnectionThreadMain, this);
		}
	}

	void Server::handleConnection(std::unique_ptr<Connection> connection)
	{
		Info("LuaDebugger: client connected");
		m_connectedClients = 1;
		const bool clientDisconnected = Serve(*connection);
		boost::system::error_code ec;
		connection->socket.close(ec);
		// A client that went away without "disconnect" cannot resume a script
		// it stopped: end its session as that request would, clearing its
		// breakpoints and resuming. Its own "disconnect" was already handled,
		// "suspendDebuggee" included.
		if (!clientDisconnected)
			m_debugger->HandleMessage(MakeDisconnectRequest(false));
		// Free before the line is logged: whoever reads it may connect again.
		m_connectedClients = 0;
		Info("LuaDebugger: client disconnected");
	}

	bool Server::Serve(Connection &connection)
	{
		bool clientDisconnected = false;
		const int fd = connection.socket.native_handle();
		std::vector<char> buffer(INITIAL_BUFFER);
		size_t filled = 0;
		uint64_t nextSeq = 1;
		bool initialised = false;

		while (m_running)
		{
			// Send what is waiting; nothing reaches a client before the
			// response to its "initialize".
			Message out;
			bool leave = false;
			while (m_debugger->PopOutgoingMessage(out))
			{
				if (!initialised && !IsResponseTo(out, "initialize"))
					continue;
				out["seq"] = Json::UInt64(nextSeq++);
				initialised = SendDapMessage(connection, out);
				clientDisconnected = initialised && IsResponseTo(out, "disconnect");
				if (!initialised || clientDisconnected)
				{
					leave = true;
					break;
				}
			}
			if (leave)
				break;

			bool headerComplete = filled != 0 && HasHeaderEnd(buffer, filled);
			if (!headerComplete && filled == buffer.size())
			{
				Warn("LuaDebugger: too big request header");
				break;
			}
			if (!headerComplete)
			{
				const int ready = WaitFor(fd, POLLIN);
				if (ready == 0)
					continue;
				if (ready < 0)
					break;
				const ssize_t got = ::recv(fd, buffer.data() + filled, buffer.size() - filled, 0);
				if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
					continue;
				if (got < 0)
				{
					Warn("LuaDebugger: recv failed");
					break;
				}
				if (got == 0)
					break;
				filled += static_cast<size_t>(got);
				if (!HasHeaderEnd(buffer, filled))
					continue;
			}

			MessageHeader header;
			if (!ParseMessageHeader(buffer.data(), filled, header))
			{
				Warn("LuaDebugger: invalid request header");
				break;
			}
			const size_t length = static_cast<size_t>(header.GetHeaderLength()) + static_cast<size_t>(header.GetContentLength());
			if (length > MAX_MESSAGE_LENGTH)
			{
				Warn("LuaDebugger: too big request");
				break;
			}
			if (length > buffer.size())
				buffer.resize(length);
			if (filled < length)
			{
				if (!ReadExactly(connection, buffer.data() + filled, length - filled))
				{
					Warn("LuaDebugger: recv failed");
					break;
				}
				filled = length;
			}

			// The parser stops after one value: a next message may follow.
			Message message;
			BodyFault fault = BodyFault::None;
			const size_t bodyStart = static_cast<size_t>(header.GetHeaderLength());
			if (ParseMessageBody(message, buffer.data() + bodyStart, filled - bodyStart, &fault))
				m_debugger->HandleMessage(message);
			else if (fault == BodyFault::TooDeep)
				// The framing holds, so only this message is lost.
				Warn("LuaDebugger: request body nested too deeply, message dropped");
			else
			{
				Warn("LuaDebugger: invalid request body");
				break;
			}
			std::memmove(buffer.data(), buffer.data() + length, filled - length);
			filled -= length;
		}

		Message terminated = MakeTerminatedEvent();
		terminated["seq"] = Json::UInt64(nextSeq);
		SendDapMessage(connection, terminated);
		return clientDisconnected;
	}

	bool Server::ReadExactly(Connection &connection, char *destination, size_t count)
	{
		const int fd = connection.socket.native_handle();
		size_t done = 0;
		while (done < count)
		{
			if (!m_running)
				return false;
			const int ready = WaitFor(fd, POLLIN);
			if (ready == 0)
				continue;
			if (ready < 0)
				return false;
			const ssize_t got = ::recv(fd, destination + done, count - done, 0);
			if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
				continue;
			if (got <= 0)
				return false;
			done += static_cast<size_t>(got);
		}
		return true;
	}

	bool Server::SendDapMessage(Connection &connection, const Message &message)
	{
		const std::string text = WriteMessageText(message);
		const std::string frame = "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
		const int fd = connection.socket.native_handle();
		size_t sent = 0;
		bool firstTry = true;
		while (sent < frame.size())
		{
			// Every message gets one try, even while stopping.
			if (!firstTry && !m_running)
				break;
			firstTry = false;
			const int ready = WaitFor(fd, POLLOUT);
			if (ready == 0)
				continue;
			if (ready < 0)
				break;
			const ssize_t put = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
			if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
				continue;
			if (put < 0)
				break;
			sent += static_cast<size_t>(put);
		}
		if (sent < frame.size())
		{
			Warn("LuaDebugger: send failed");
			return false;
		}
		return true;
	}

	void Server::stop()
	{
		if (m_stopped)
			return;
		m_stopped = true;
		m_running = false;
		if (m_acceptThread)
			m_acceptThread->Wait();
		if (m_connectionThread)
			m_connectionThread->Wait();
		m_acceptThread.reset();
		m_connectionThread.reset();
		boost::system::error_code ec;
		m_listener->acceptor.close(ec);
		m_debugger->HandleMessage(MakeDisconnectRequest(false));
	}

	bool ParseServerAddress(const std::string &address, std::string &host, int &port)
	{
		// The host runs to the port's colon (an IPv6 host in brackets to its
		// closing bracket); a path after the port is ignored.
		size_t hostEnd;
		if (!address.empty() && address[0] == '[')
		{
			const size_t close = address.find(']');
			if (close == std::string::npos)
				return false;
			host = address.substr(1, close - 1);
			hostEnd = close + 1;
		}
		else
		{
			hostEnd = address.find_first_of(":/?");
			if (hostEnd == std::string::npos)
				hostEnd = address.size();
			host = address.substr(0, hostEnd);
		}
		if (host.empty() || hostEnd >= address.size() || address[hostEnd] != ':')
			return false;
		size_t portEnd = address.find_first_of("/?", hostEnd + 1);
		if (portEnd == std::string::npos)
			portEnd = address.size();
		const std::string portText = address.substr(hostEnd + 1, portEnd - hostEnd - 1);
		if (portText.empty() || portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
			return false;
		port = std::stoi(portText);
		return port >= 1 && port <= 65535;
	}

	std::unique_ptr<Server> StartServer(Debugger *debugger, const std::string &address, bool paused)
	{
		const std::string text = address.empty() ? std::string("127.0.0.1:8173") : address;
		std::string host;
		int port = 0;
		if (!ParseServerAddress(text, host, port))
		{
			Warn("LuaDebugger: invalid host/port");
			return nullptr;
		}
		auto server = std::make_unique<Server>(port, host, debugger);
		std::string error;
		if (!server->Listen(error))
		{
			if (LOG != nullptr)
				LOG->LogWarning("LuaDebugger: listen failed: %s", error.c_str());
			return nullptr; // the server's end hands the engine its "disconnect"
		}
		if (paused)
			debugger->HandleMessage(MakePauseRequest(0));
		server->Run();
		return server;
	}
}
