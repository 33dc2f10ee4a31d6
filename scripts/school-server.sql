-- A school's records on its server: run by scripts/school-server.sh in the
-- school's database, with psql variables database and teachers (the role
-- every teacher's login belongs to).
\set ON_ERROR_STOP on

-- One row per line of a data file, its bytes exactly as in the file
-- (windows-1251, no line end). A key stands once per file: the first line of
-- a key holds it, later lines of the same key and lines without one hold NULL.
CREATE TABLE records (
    seq bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    file text NOT NULL,
    key bytea,
    bytes bytea NOT NULL,
    line_end boolean NOT NULL DEFAULT true,
    writer text NOT NULL,
    changed bigint NOT NULL,
    UNIQUE (file, key)
);
CREATE INDEX records_file_seq ON records (file, seq);
CREATE INDEX records_writer ON records (writer);
CREATE INDEX records_file_changed ON records (file, changed);

-- Every row appended, corrected or removed takes the next change number, so
-- a reader that keeps the rows it read asks only for those after the last
-- number it saw. A removed row leaves its seq here.
CREATE SEQUENCE changes;
CREATE TABLE removed (
    seq bigint PRIMARY KEY,
    file text NOT NULL,
    changed bigint NOT NULL
);
CREATE INDEX removed_file_changed ON removed (file, changed);

-- Numbers are taken under a lock held to the commit: one committed later
-- never has a smaller number than one a reader already saw.
CREATE FUNCTION records_changed() RETURNS trigger LANGUAGE plpgsql
    SECURITY DEFINER SET search_path = public AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(1251028);
    IF TG_OP = 'DELETE' THEN
        INSERT INTO removed (seq, file, changed) VALUES (OLD.seq, OLD.file, nextval('changes'));
        RETURN OLD;
    END IF;
    NEW.changed := nextval('changes');
    RETURN NEW;
END
$$;
CREATE TRIGGER records_changed BEFORE INSERT OR UPDATE OR DELETE ON records
    FOR EACH ROW EXECUTE FUNCTION records_changed();

-- zhurnal.txt: its entries' bytes in order, each written in the transaction
-- of the change it tells.
CREATE TABLE journal (
    seq bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    bytes bytea NOT NULL,
    writer text NOT NULL,
    tx xid8 NOT NULL DEFAULT pg_current_xact_id()
);
CREATE INDEX journal_tx ON journal (tx);

-- Nothing recorded is changed or removed but under a journal entry.
CREATE FUNCTION records_journaled() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM journal WHERE tx = pg_current_xact_id()) THEN
        RAISE EXCEPTION 'records are changed only after their journal entry, in one transaction';
    END IF;
    RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END
$$;
CREATE TRIGGER records_journaled BEFORE UPDATE OR DELETE ON records
    FOR EACH ROW EXECUTE FUNCTION records_journaled();

-- Teachers append, correct and remove under the journal; they own nothing,
-- so they can neither drop nor alter a table.
REVOKE ALL ON DATABASE :"database" FROM PUBLIC;
GRANT CONNECT, TEMPORARY ON DATABASE :"database" TO :"teachers";
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
REVOKE ALL ON records, journal, removed FROM PUBLIC;
GRANT SELECT, INSERT, DELETE ON records TO :"teachers";
GRANT UPDATE (bytes, writer) ON records TO :"teachers";
GRANT SELECT ON journal, removed TO :"teachers";
GRANT INSERT (bytes, writer) ON journal TO :"teachers";

-- A computer cut off in a transaction holds no other for long.
ALTER DATABASE :"database" SET idle_in_transaction_session_timeout = '10s';
ALTER DATABASE :"database" SET tcp_keepalives_idle = 5;
ALTER DATABASE :"database" SET tcp_keepalives_interval = 2;
ALTER DATABASE :"database" SET tcp_keepalives_count = 3;
ALTER DATABASE :"database" SET tcp_user_timeout = 10000;
