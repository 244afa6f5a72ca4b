#pragma once
// The smallest zip archive holding one stored member, for scripts to unpack.

#include <string>

#include <zlib.h>

namespace ZipImageForLua
{
	inline std::string U16(unsigned v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
	inline std::string U32(unsigned v) { return U16(v & 0xFFFF) + U16(v >> 16); }

	inline std::string OneStoredMember(const std::string &name, const std::string &body)
	{
		const unsigned crc = unsigned(crc32(0, reinterpret_cast<const Bytef *>(body.data()), uInt(body.size())));
		const std::string common = U16(20) + U16(0) + U16(0) + U16(0) + U16(0x21) + U32(crc) +
					   U32(unsigned(body.size())) + U32(unsigned(body.size())) + U16(unsigned(name.size()));
		const std::string local = "PK\3\4" + common + U16(0) + name + body;
		const std::string central = std::string("PK\1\2") + char(20) + char(3) + common + U16(0) + U16(0) + U16(0) +
					    U16(0) + U32(0) + U32(0) + name;
		return local + central + "PK\5\6" + U16(0) + U16(0) + U16(1) + U16(1) + U32(unsigned(central.size())) +
		       U32(unsigned(local.size())) + U16(0);
	}
}
