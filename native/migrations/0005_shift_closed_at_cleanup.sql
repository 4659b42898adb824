-- Textos en blanco de versiones anteriores pasan a NULL: un turno abierto es el que
-- tiene closed_at IS NULL.
UPDATE shift_local SET closed_at = NULL WHERE closed_at IS NOT NULL AND TRIM(closed_at) = '';
UPDATE shift_local SET terminal_label = NULL WHERE terminal_label IS NOT NULL AND TRIM(terminal_label) = '';
