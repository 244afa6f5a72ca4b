#pragma once
// The serial card readers.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class SerialCardReaders
{
public:
	SerialCardReaders();
	virtual ~SerialCardReaders();
	SerialCardReaders(const SerialCardReaders &) = delete;
	SerialCardReaders &operator=(const SerialCardReaders &) = delete;
	static void Start();
	static void Stop();
};
