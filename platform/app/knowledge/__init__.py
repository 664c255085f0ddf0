"""Things: every kind the world's tables hold, shown generically as lists, pages and actions."""
