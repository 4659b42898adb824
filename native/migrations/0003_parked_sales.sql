-- Carritos en espera (pestañas de venta) que viven solo en este terminal.
CREATE TABLE IF NOT EXISTS parked_sale (
    id TEXT PRIMARY KEY,
    shift_id TEXT NOT NULL,
    label TEXT NOT NULL,
    cart_json TEXT NOT NULL,
    customer_label TEXT,
    payment_method TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS ix_parked_sale_shift ON parked_sale(shift_id, created_at);
