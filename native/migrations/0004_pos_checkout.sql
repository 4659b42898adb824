-- Datos del cobro: cliente, pagos, factura del servidor y vendedor.
-- Columnas sin NOT NULL para que las filas anteriores sigan siendo válidas.
ALTER TABLE offline_sale ADD COLUMN customer_snapshot_json TEXT;
ALTER TABLE offline_sale ADD COLUMN payment_json TEXT;
ALTER TABLE offline_sale ADD COLUMN server_invoice_number TEXT;
ALTER TABLE offline_sale ADD COLUMN seller_name TEXT;

ALTER TABLE parked_sale ADD COLUMN customer_json TEXT;
ALTER TABLE parked_sale ADD COLUMN payment_json TEXT;
