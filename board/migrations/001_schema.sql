-- The board's one schema, the same on SQLite and PostgreSQL: text ids made by the
-- service, times in milliseconds since 1970 (UTC), recordings zlib-compressed.
CREATE TABLE players (
    id TEXT PRIMARY KEY,            -- the SHA-256 of the player's secret, in hex
    name TEXT NOT NULL,             -- the name last used
    created_at BIGINT NOT NULL
);

-- Every upload waits here until a worker (on any node) has verified it.
CREATE TABLE jobs (
    id TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES players (id),
    recording_hash TEXT NOT NULL UNIQUE, -- SHA-256 of the inflated recording
    board TEXT NOT NULL,                 -- all, daily, weekly
    period TEXT NOT NULL,                -- the level's CRC-32 (all), 2026-12-19, 2026-W51
    ticket_seed BIGINT,                  -- from a ticket: the seed the run must start from
    ticket_issued BIGINT,                -- ... and when it was issued
    claimed_score BIGINT,
    received_at BIGINT NOT NULL,
    recording BYTEA NOT NULL,
    state TEXT NOT NULL,                 -- queued, running, done, refused
    claimed_at BIGINT,
    claimed_by TEXT,
    run_id TEXT,
    error TEXT
);
CREATE INDEX jobs_waiting ON jobs (state, received_at);

-- Accepted runs: verified, with their recording, so any can be verified again or watched.
CREATE TABLE runs (
    id TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES players (id),
    name TEXT NOT NULL,
    score BIGINT NOT NULL,
    board TEXT NOT NULL,
    period TEXT NOT NULL,
    ranked INTEGER NOT NULL,
    level_crc TEXT NOT NULL,
    seed BIGINT NOT NULL,
    frames BIGINT NOT NULL,
    ticks BIGINT NOT NULL,
    clock_ms BIGINT NOT NULL,
    played_at BIGINT NOT NULL,
    accepted_at BIGINT NOT NULL,
    recording_hash TEXT NOT NULL UNIQUE,
    recording BYTEA NOT NULL
);

-- One line per player per board: the best run.
CREATE TABLE entries (
    board TEXT NOT NULL,
    period TEXT NOT NULL,
    player_id TEXT NOT NULL REFERENCES players (id),
    run_id TEXT NOT NULL REFERENCES runs (id),
    name TEXT NOT NULL,
    score BIGINT NOT NULL,
    played_at BIGINT NOT NULL,
    PRIMARY KEY (board, period, player_id)
);
CREATE INDEX entries_ranked ON entries (board, period, score DESC, played_at);

-- The daily board ranks a player's first game of the day only.
CREATE TABLE first_tries (
    board TEXT NOT NULL,
    period TEXT NOT NULL,
    player_id TEXT NOT NULL,
    run_id TEXT NOT NULL,
    PRIMARY KEY (board, period, player_id)
);
