-- Efectivo inicial del turno, guardado como texto para no perder precisión.
ALTER TABLE shift_local ADD COLUMN initial_cash TEXT NOT NULL DEFAULT '0';
