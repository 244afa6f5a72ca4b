#pragma once
// Named, typed settings with a default and a current value. Each preference
// is a global object; its constructor enters it in one process-wide list
// through which the preference files are read and written and through which
// scripts reach it by name.

#include <string>

class XNode;
struct lua_State;

// The kind given at construction; only two flags derive from it.
enum PreferenceType : unsigned
{
	Mutable = 0,
	Immutable = 1,	       // refused by the Lua setters
	Ephemeral = 2,	       // never written to the preference file
	EphemeralImmutable = 3,
	Alias = 4,	       // forwards to another preference; never written
};

class IPreference
{
public:
	IPreference(const std::string &name, PreferenceType type = Mutable);
	virtual ~IPreference();
	IPreference(const IPreference &) = delete;
	IPreference &operator=(const IPreference &) = delete;

	virtual void LoadDefault() = 0;
	// Reads the text into the default; false (default kept) when it does not read.
	virtual bool SetDefaultFromString(const std::string &text) = 0;
	virtual std::string ToString() const = 0;
	// Reads the text into the current value (the default when it does not
	// read), then runs the validator.
	virtual void FromString(const std::string &text) = 0;
	// Takes the value on top of the stack and pops it, then runs the
	// validator. The base refuses: it traces and only pops.
	virtual void SetFromStack(lua_State *L);
	// The base pushes nil after the same trace.
	virtual void PushValue(lua_State *L) const;

	const std::string &GetName() const { return m_sName; }
	bool IsNotSaved() const { return m_bDoNotWrite; }
	bool IsImmutable() const { return m_bImmutable; }
	// Lasts for the rest of the run.
	void SetNotSaved() { m_bDoNotWrite = true; }

	// The first preference whose name equals `name` without regard to case.
	static IPreference *FindByName(const std::string &name);
	static void LoadAllDefaults();
	// Every preference named by an attribute of the node takes its text as
	// default. A null node does nothing.
	static void ReadAllDefaultsFromNode(const XNode *node);
	// Every preference named by an attribute of the node reads its text;
	// static values also mark the preference not saved. Sends no message.
	static void ReadAllPrefsFromNode(const XNode *node, bool isStatic);
	// Every savable preference becomes an attribute holding its text.
	static void SavePrefsToNode(XNode *node);

protected:
	void LogNotSupportedByLua() const;

private:
	std::string m_sName;
	bool m_bDoNotWrite;
	bool m_bImmutable;
};

// Broadcasts name + "Changed" once the message bus exists; nothing before.
void BroadcastPreferenceChanged(const std::string &name);

// How one value type is written, read and moved to and from Lua. Reading
// returns false (leaving `out` alone) when the text is no value of the type.
template <class T>
struct PreferenceTraits;

template <>
struct PreferenceTraits<bool>
{
	static std::string Write(bool value);
	static bool Read(const std::string &text, bool &out);
	static void ReadLua(lua_State *L, int index, bool &out);
	static void PushLua(lua_State *L, bool value);
};

template <>
struct PreferenceTraits<int>
{
	static std::string Write(int value);
	static bool Read(const std::string &text, int &out);
	static void ReadLua(lua_State *L, int index, int &out);
	static void PushLua(lua_State *L, int value);
};

template <>
struct PreferenceTraits<unsigned>
{
	static std::string Write(unsigned value);
	static bool Read(const std::string &text, unsigned &out);
	static void ReadLua(lua_State *L, int index, unsigned &out);
	static void PushLua(lua_State *L, unsigned value);
};

template <>
struct PreferenceTraits<float>
{
	static std::string Write(float value);
	static bool Read(const std::string &text, float &out);
	static void ReadLua(lua_State *L, int index, float &out);
	static void PushLua(lua_State *L, float value);
};

template <>
struct PreferenceTraits<std::string>
{
	static std::string Write(const std::string &value) { return value; }
	static bool Read(const std::string &text, std::string &out);
	static void ReadLua(lua_State *L, int index, std::string &out);
	static void PushLua(lua_State *L, const std::string &value);
};

// Traits of an enumeration X declared with LuaDeclareType(X) and having
// X##ToString and StringTo##X: names in files, Lua names in scripts, nil
// from Lua giving the invalid value. The user includes EnumHelper.h.
#define DECLARE_PREFERENCE_ENUM_TRAITS(X)                                            \
	template <>                                                                  \
	struct PreferenceTraits<X>                                                   \
	{                                                                            \
		static std::string Write(X value) { return X##ToString(value); }      \
		static bool Read(const std::string &text, X &out)                    \
		{                                                                    \
			const X value = StringTo##X(text);                           \
			if (value == X##_Invalid)                                    \
				return false;                                        \
			out = value;                                                 \
			return true;                                                 \
		}                                                                    \
		static void ReadLua(lua_State *L, int index, X &out) { Enum::Check<X>(L, index, out); } \
		static void PushLua(lua_State *L, X value) { Enum::Push<X>(L, value); } \
	};

template <class T>
class Preference : public IPreference
{
public:
	using Validator = void (*)(T &value);

	Preference(const std::string &name, const T &defaultValue, Validator validator = nullptr,
		PreferenceType type = Mutable)
		: IPreference(name, type), m_currentValue(defaultValue), m_defaultValue(defaultValue),
		  m_pfnValidate(validator)
	{
	}

	void LoadDefault() override { m_currentValue = m_defaultValue; }

	bool SetDefaultFromString(const std::string &text) override
	{
		return PreferenceTraits<T>::Read(text, m_defaultValue);
	}

	std::string ToString() const override { return PreferenceTraits<T>::Write(m_currentValue); }

	void FromString(const std::string &text) override
	{
		if (!PreferenceTraits<T>::Read(text, m_currentValue))
			m_currentValue = m_defaultValue;
		Validate();
	}

	void SetFromStack(lua_State *L) override;
	void PushValue(lua_State *L) const override { PreferenceTraits<T>::PushLua(L, m_currentValue); }

	const T &Get() const { return m_currentValue; }
	const T &GetDefault() const { return m_defaultValue; }
	// No validator; announces the change even when the value is the same.
	void Set(const T &value)
	{
		m_currentValue = value;
		BroadcastPreferenceChanged(GetName());
	}

private:
	void Validate()
	{
		if (m_pfnValidate != nullptr)
			m_pfnValidate(m_currentValue);
	}

	T m_currentValue;
	T m_defaultValue;
	Validator m_pfnValidate;
};

// Pops the value on top of the Lua stack.
void PopPreferenceValue(lua_State *L);
int PreferenceStackTop(lua_State *L);

template <class T>
void Preference<T>::SetFromStack(lua_State *L)
{
	// An enumeration's unknown name raises a Lua error here, before any change.
	PreferenceTraits<T>::ReadLua(L, PreferenceStackTop(L), m_currentValue);
	PopPreferenceValue(L);
	Validate();
}

// Text forms for generic code (the options screens' rows).
template <class T>
std::string ToString(const T &value)
{
	return PreferenceTraits<T>::Write(value);
}

template <class T>
bool FromString(const std::string &text, T &out)
{
	return PreferenceTraits<T>::Read(text, out);
}
