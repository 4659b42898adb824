-- Esquema base del POS sin conexión: turnos locales, bandeja de ventas pendientes,
-- caché del catálogo y almacén clave/valor.
CREATE TABLE IF NOT EXISTS shift_local (
    id TEXT PRIMARY KEY,
    opened_at TEXT NOT NULL,
    closed_at TEXT,
    terminal_label TEXT,
    cashier_user_id TEXT NOT NULL,
    tenant_id TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS offline_sale (
    local_id TEXT PRIMARY KEY,
    shift_id TEXT NOT NULL REFERENCES shift_local(id),
    created_at TEXT NOT NULL,
    cart_json TEXT NOT NULL,
    totals_json TEXT NOT NULL,
    payment_method TEXT NOT NULL,
    customer_id TEXT,
    notes TEXT,
    status TEXT NOT NULL DEFAULT 'pending',
    attempts INTEGER NOT NULL DEFAULT 0,
    last_error TEXT,
    last_attempt_at TEXT,
    server_invoice_id TEXT
);

CREATE INDEX IF NOT EXISTS idx_offline_sale_status ON offline_sale(status, created_at);

CREATE TABLE IF NOT EXISTS catalog_cache (
    product_id TEXT PRIMARY KEY,
    product_json TEXT NOT NULL,
    cached_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS kv_store (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
