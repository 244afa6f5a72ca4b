// Process entry of the game.
#include "GameMain.h"

int main(int argc, char *argv[])
{
	return qv_main(argc, argv);
}
