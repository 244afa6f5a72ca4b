#pragma once
// Builds zip archives byte by byte, so tests can craft exactly the records
// they need (odd methods, flags, extra fields, comments).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

struct ZipMember
{
	ZipMember(std::string name_, std::string body_, int method_ = 0, int flags_ = 0, uint32_t external_ = 0)
		: name(std::move(name_)), body(std::move(body_)), method(method_), flags(flags_), external(external_)
	{
	}

	std::string name;
	std::string body;         // uncompressed bytes
	int method = 0;           // 0 stored, 8 deflated, anything else is stored as given
	int flags = 0;
	uint32_t external = 0;    // external attributes
	std::string localExtra;   // extra field of the local header
	std::string centralExtra; // extra field of the central entry
};

class ZipImage
{
public:
	std::vector<ZipMember> members;
	std::string comment;

	static std::string U16(uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
	static std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

	static std::string RawDeflate(const std::string &body)
	{
		z_stream z{};
		deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
		std::string out(body.size() + 1024, '\0');
		z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.data()));
		z.avail_in = uInt(body.size());
		z.next_out = reinterpret_cast<Bytef *>(out.data());
		z.avail_out = uInt(out.size());
		deflate(&z, Z_FINISH);
		out.resize(out.size() - z.avail_out);
		deflateEnd(&z);
		return out;
	}

	std::string Build() const
	{
		std::string out, central;
		for (const ZipMember &m : members)
		{
			const std::string data = m.method == 8 ? RawDeflate(m.body) : m.body;
			const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef *>(m.body.data()), uInt(m.body.size())));
			const uint32_t offset = uint32_t(out.size());
			const std::string common = U16(20) + U16(m.flags) + U16(m.method) + U16(0) + U16(0x21) + U32(crc) +
						   U32(uint32_t(data.size())) + U32(uint32_t(m.body.size())) +
						   U16(uint32_t(m.name.size()));
			out += "PK\3\4" + common + U16(uint32_t(m.localExtra.size())) + m.name + m.localExtra + data;
			central += std::string("PK\1\2") + char(20) + char(3) + common +
				   U16(uint32_t(m.centralExtra.size())) + U16(0) + U16(0) + U16(0) + U32(m.external) +
				   U32(offset) + m.name + m.centralExtra;
		}
		const uint32_t directoryOffset = uint32_t(out.size());
		out += central;
		out += "PK\5\6" + U16(0) + U16(0) + U16(uint32_t(members.size())) + U16(uint32_t(members.size())) +
		       U32(uint32_t(central.size())) + U32(directoryOffset) + U16(uint32_t(comment.size())) + comment;
		return out;
	}
};
