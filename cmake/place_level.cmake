# Copies the shipped level to TARGET unless a data file is already there: a player's
# own file, with its highscores, is never overwritten.
if(EXISTS "${SOURCE}" AND NOT EXISTS "${TARGET}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
