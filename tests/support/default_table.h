// A world that has loaded a data file not yet written, so it holds the default highscore
// table; its file is path, in a directory of its own. For the tests of the table and of
// the list that shows it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "world/random.h"
#include "world/world.h"

class DefaultTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.random.Seed(3);
        path = dir.File("SFeld.dat");
        ASSERT_TRUE(world.Load(path, 200, 200)); // no file yet: the default table
    }

    TempDir dir;
    std::string path;
    World world;
};
